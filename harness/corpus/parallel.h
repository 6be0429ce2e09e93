// Loops over all cores.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>

namespace corpus {

// Calls `body` with every index below `count`, `grain` of them in a row on one thread, and rethrows what it throws.
template <typename Body>
void ParallelFor(size_t count, const Body& body, size_t grain = 1) {
    std::exception_ptr failure;
#pragma omp parallel for schedule(dynamic)
    for (size_t first = 0; first < count; first += grain) {
        try {
            for (size_t i = first; i < std::min(first + grain, count); ++i) body(i);
        } catch (...) {
#pragma omp critical
            failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace corpus
