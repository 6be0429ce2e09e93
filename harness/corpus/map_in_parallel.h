// The accuracy reports' loop over all cores that the process may use.
#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace corpus {

// As `taskset` allows.
inline unsigned UsableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0) return std::max(CPU_COUNT(&cores), 1);
    return std::max(std::thread::hardware_concurrency(), 1u);
}

// Gives `work(i, state)` for each i below `count`. Each thread has a `state` of its own from `makeState`.
template <typename MakeState, typename Work>
auto MapInParallel(size_t count, MakeState makeState, Work work) {
    std::vector<std::invoke_result_t<Work, size_t, std::invoke_result_t<MakeState>&>> results(count);
    std::atomic<size_t> next = 0;
    std::vector<std::future<void>> threads(UsableCores());
    for (std::future<void>& thread : threads) {
        thread = std::async(std::launch::async, [&] {
            auto state = makeState();
            for (size_t i = next++; i < count; i = next++) results[i] = work(i, state);
        });
    }
    for (std::future<void>& thread : threads) thread.get();
    return results;
}

}  // namespace corpus
