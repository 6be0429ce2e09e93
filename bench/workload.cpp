/*
 * Keeps one warm workload alive and times it through Google Benchmark. Each repetition calls the
 * registered body, which asks for the workload by name and makes it only when the name has
 * changed. An exception from making, preparing or running it becomes an error of that benchmark,
 * and the others go on.
 */
#include "bench/workload.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace bench {
namespace {

std::string currentName;
Workload current;

const Workload& WarmWorkload(const std::string& name, const std::function<Workload()>& make) {
    if (name == currentName) return current;
    // The old workload goes before the new one is made, so that the two never hold their memory
    // together.
    DropWorkload();
    current = make();
    if (current.prepare) current.prepare();
    current.run();
    // Set last: if making or running it throws, the name stays empty and the next repetition
    // starts afresh.
    currentName = name;
    return current;
}

void Time(benchmark::State& state, const Workload& workload) {
    for (auto _ : state) {
        if (workload.prepare) {
            state.PauseTiming();
            workload.prepare();
            state.ResumeTiming();
        }
        workload.run();
    }
    for (const auto& [name, value] : workload.counters) state.counters[name] = value;
}

}  // namespace

void Register(const std::string& name, int runs, std::function<Workload()> make) {
    const auto body = [name, make](benchmark::State& state) {
        try {
            Time(state, WarmWorkload(name, make));
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
        }
    };
    benchmark::RegisterBenchmark(name.c_str(), body)
        ->Iterations(runs)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

// Called at the end of main as well, so that the last workload is destroyed before the static
// objects are.
void DropWorkload() {
    currentName.clear();
    current = {};
}

void Require(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(what);
}

void Require(ZelStatus status) {
    if (status != ZEL_OK) throw std::runtime_error("a request gave status " + std::to_string(status));
}

}  // namespace bench
