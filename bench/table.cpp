#include "bench/table.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "bench/benchmarks.h"
#include "bench/scenes.h"

namespace bench {
namespace {

constexpr auto kElapsed = &Figures::elapsedMs;
constexpr auto kCpu = &Figures::cpuMs;
constexpr auto kMemory = &Figures::memoryFrames;
constexpr double kPixelShare = static_cast<double>(k3Mp.area()) / k48Mp.area();

// One figure of a benchmark over the same figure of a yardstick that does the same work, or, where no yardstick does,
// the figure itself (in milliseconds, or frames for memory). Lower is better; a target of 0 is none.
//
// The yardsticks of the CPU run on one thread, and the engine's requests on every core: the elapsed time of such a
// request moves with the cores of the machine, its CPU time (of all threads) does not. Each such request has both rows.
struct Target {
    const char* work;
    const char* against;
    double floor;
    double aim;
    double Figures::*figure;
    const char* benchmark;
    const char* yardstick = nullptr;
    double factor = 1;
};

// The targets without a yardstick were ratios to a yardstick of other work: 0.2 and 0.06 of dlib's detection for the
// classification, 1.5 and 0.5 of OpenCV's filter for every effect. They stand here in the milliseconds that those
// yardsticks take on one core of an x86-64 machine of 15 cores (24 and 300 ms).
constexpr double kClassificationFloorMs = 5;
constexpr double kClassificationAimMs = 1.5;
constexpr double kEverythingFloorMs = 450;
constexpr double kEverythingAimMs = 150;
// clang-format off
constexpr Target kTargets[] = {
    {"still DetectFaces, 640x480, every roll, landmarks",  "dlib",      1.0, 0.4,  kElapsed, kStillDetection, kDlib},
    {"  the same: CPU time",                               "dlib",      0,   0,    kCpu,     kStillDetection, kDlib},
    {"video DetectFaces, 640x480, CPU time a frame",       "dlib",      0.2, 0.06, kCpu,     kVideoDetection, kDlib},
    {"one classification, ms",                             "none",      kClassificationFloorMs, kClassificationAimMs,
     kElapsed, kClassification},
    {"CPU still, 12 MP, smoothing: elapsed",               "OpenCV",    0.3, 0.1,  kElapsed, kSmoothing12Mp,  kOpenCv},
    {"  CPU time",                                         "OpenCV",    1.0, 0.4,  kCpu,     kSmoothing12Mp,  kOpenCv},
    {"CPU still, 12 MP, every effect: elapsed, ms",        "none",      kEverythingFloorMs, kEverythingAimMs,
     kElapsed, kEverything12Mp},
    {"  CPU time, ms",                                     "none",      0,   0,    kCpu,     kEverything12Mp},
    {"memory that the engine adds for that still",         "the frame", 6,   3.5,  kMemory,  kEverything12Mp},
    {"time a pixel at 48 MP, smoothing",                   "at 3 MP",   1.3, 1.0,  kElapsed, kSmoothing48Mp,
     kSmoothing3Mp, kPixelShare},
    {"time a pixel at 48 MP, every effect",                "at 3 MP",   1.3, 1.0,  kElapsed, kEverything48Mp,
     kEverything3Mp, kPixelShare},
    {"GPU video, 1080p: smoothing, toning, slimming, eyes", "RGBA copy", 8,  4,    kElapsed, kGpuVideo, kGpuCopy},
    {"  CPU time",                                         "RGBA copy", 0,   0,    kCpu,     kGpuVideo, kGpuCopy},
    {"the same, against a copy of the frame's bytes alone", "NV21 copy", 8,  4,    kElapsed, kGpuVideo, kGpuByteCopy},
};
// clang-format on

const char* Verdict(const Target& target, double ratio) {
    if (target.floor == 0) return "";
    if (ratio <= target.aim) return "aim met";
    return ratio <= target.floor ? "floor met" : "MISSED";
}

void PrintLimit(double limit) {
    if (limit == 0) {
        std::printf("%6s ", "-");
    } else {
        std::printf("%6.*f ", limit < 10 ? 2 : 0, limit);
    }
}

void PrintTarget(const Target& target, const std::map<std::string, Figures>& figures) {
    std::printf("%-52s %-10s ", target.work, target.against);
    PrintLimit(target.floor);
    PrintLimit(target.aim);
    if (!figures.contains(target.benchmark) || (target.yardstick && !figures.contains(target.yardstick))) {
        std::printf("%9s\n", "-");
        return;
    }
    const double unit = target.yardstick ? figures.at(target.yardstick).*target.figure : 1;
    const double ratio = target.factor * figures.at(target.benchmark).*target.figure / unit;
    std::printf("%9.3f  %s\n", ratio, Verdict(target, ratio));
}

// The cores that this process may run on.
int CoreCount() {
    cpu_set_t cores;
    return sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores) : 0;
}

}  // namespace

bool TableReporter::ReportContext(const Context& context) {
    PrintBasicContext(&GetOutputStream(), context);
    std::printf("\n%-32s %12s %12s\n", "best repetition", "elapsed ms", "CPU ms");
    return true;
}

// Called with the repetitions of one benchmark, and then with their statistics.
void TableReporter::ReportRuns(const std::vector<Run>& runs) {
    if (runs.empty() || runs.front().run_type != Run::RT_Iteration) return;
    const std::string& name = runs.front().run_name.function_name;

    Figures best{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    for (const Run& run : runs) {
        if (run.error_occurred) {
            std::printf("%-32s FAILED: %s\n", name.c_str(), run.error_message.c_str());
            failed_ = true;
            return;
        }
        best.elapsedMs = std::min(best.elapsedMs, run.GetAdjustedRealTime());
        best.cpuMs = std::min(best.cpuMs, run.GetAdjustedCPUTime());
        if (run.counters.contains(kMemoryCounter)) best.memoryFrames = run.counters.at(kMemoryCounter);
    }
    figures_[name] = best;
    std::printf("%-32s %12.2f %12.2f\n", name.c_str(), best.elapsedMs, best.cpuMs);
    std::fflush(stdout);
}

void TableReporter::Finalize() {
    std::printf("\n%d cores; the yardsticks of the CPU run on one of them, the engine on all\n", CoreCount());
    std::printf("%-52s %-10s %6s %6s %9s\n", "work", "against", "floor", "aim", "measured");
    for (const Target& target : kTargets) PrintTarget(target, figures_);
}

}  // namespace bench
