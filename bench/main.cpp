// Times the library against its yardsticks. It takes Google Benchmark's options, such as --benchmark_filter=stage/.
#include "bench/benchmarks.h"
#include "bench/table.h"
#include "bench/workload.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

        // Each yardstick runs just before the work that is measured against it.
#ifdef ZEL_HAS_DLIB
    bench::RegisterDlibYardstick();
#endif
    bench::RegisterFaces();
#ifdef ZEL_HAS_OPENCV
    bench::RegisterOpenCvYardstick();
#endif
    bench::RegisterStills();
    bench::RegisterGpuVideo();

    bench::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::DropWorkload();
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
