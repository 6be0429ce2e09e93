// What the measurements share: the validation split, and the threads to work through it.
#pragma once

#include <atomic>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "staging.h"

namespace report {

struct Material {
    std::vector<corpus::Face> faces;
    std::vector<photo::Picture> backgrounds;  // As they are in the corpus.
    std::vector<photo::Picture> frames;       // The same, covering the frame.
    std::filesystem::path failures;           // A folder for the pictures that went wrong; may be empty.

    void KeepFailure(const std::string& name, photo::Picture picture, std::span<const ZelFace> found) const {
        if (failures.empty()) return;
        for (const ZelFace& face : found) photo::DrawFace(picture, face);
        photo::Save(picture, failures / (name + ".jpg"));
    }
};

// Gives `work(i, state)` for each i below `count`. Each thread has a `state` of its own from `makeState`.
template <typename MakeState, typename Work>
auto MapInParallel(size_t count, MakeState makeState, Work work) {
    std::vector<std::invoke_result_t<Work, size_t, std::invoke_result_t<MakeState>&>> results(count);
    std::atomic<size_t> next = 0;
    std::vector<std::future<void>> threads(std::max(std::thread::hardware_concurrency(), 1u));
    for (std::future<void>& thread : threads) {
        thread = std::async(std::launch::async, [&] {
            auto state = makeState();
            for (size_t i = next++; i < count; i = next++) results[i] = work(i, state);
        });
    }
    for (std::future<void>& thread : threads) thread.get();
    return results;
}

struct Share {
    int hits = 0;
    int count = 0;

    void Add(bool hit) { *this += {hit ? 1 : 0, 1}; }
    void operator+=(Share other) {
        hits += other.hits;
        count += other.count;
    }
    double percent() const { return count == 0 ? 0 : 100.0 * hits / count; }
};

}  // namespace report
