// Spreads the rows of one piece of work over the calling thread and some that are started for it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "common/status.h"

namespace zel::cpudraw {

// An even number of rows that is worth the start of a thread, for work of a few operations a pixel.
constexpr int32_t LightBandRows(int32_t width) {
    constexpr int32_t kBandPixels = 1 << 18;
    return (kBandPixels / std::max(width, 1) + 2) & ~1;
}

// The same for work that divides, or misses the cache, at every pixel.
constexpr int32_t HeavyBandRows(int32_t width) {
    return LightBandRows(16 * width);
}

// Calls `procedure(work, firstRow, endRow)`; see TryEachBand.
using BandProcedure = ZelStatus (*)(const void* work, int32_t firstRow, int32_t endRow);
ZelStatus RunBandProcedure(int32_t rows, int32_t bandRows, BandProcedure procedure, const void* work);

// Calls `work(firstRow, endRow)` side by side for bands that cover `rows`, and gives a status other than ZEL_OK if
// some call did. Where a thread cannot be started the others take its bands; a single band starts none.
template <typename Work>
ZelStatus TryEachBand(int32_t rows, int32_t bandRows, const Work& work) {
    const BandProcedure procedure = [](const void* erased, int32_t firstRow, int32_t endRow) -> ZelStatus {
        return (*static_cast<const Work*>(erased))(firstRow, endRow);
    };
    return RunBandProcedure(rows, bandRows, procedure, &work);
}

// The same for work that cannot fail.
template <typename Work>
void ForEachBand(int32_t rows, int32_t bandRows, const Work& work) {
    static_assert(std::is_void_v<std::invoke_result_t<Work, int32_t, int32_t>>);
    static_cast<void>(TryEachBand(rows, bandRows, [&](int32_t firstRow, int32_t endRow) {
        work(firstRow, endRow);
        return ZEL_OK;
    }));
}

}  // namespace zel::cpudraw
