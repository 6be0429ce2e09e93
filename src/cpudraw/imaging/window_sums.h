// Sums over a square window that slides down an image, at a cost that does not depend on the window's size.
#pragma once

#include <cstdint>
#include <span>

#include "common/allocator.h"
#include "common/plane.h"

namespace zel::cpudraw {

// totals[i] becomes the sum of the first i values, modulo 2^32. It has one entry more than `values`.
void RunningTotals(std::span<const uint32_t> values, std::span<uint32_t> totals);

// Beyond the border the nearest sample repeats.
class WindowSums {
public:
    enum class Term { kValue, kSquare };

    // `side` is odd. The source is not empty, and does not change while its rows are summed.
    static Result<WindowSums> Create(Allocator& allocator, Channel<const uint8_t> source, int32_t side,
                                     Term term = Term::kValue, int32_t firstRow = 0);

    // The sums about the samples of one row; valid until the next call of NextRow.
    struct Row {
        const uint32_t* before;
        const uint32_t* after;

        uint32_t operator[](int32_t x) const { return after[x] - before[x]; }
    };

    // Gives the rows from the first one down, one at each call.
    Row NextRow();

private:
    WindowSums(Channel<const uint8_t> source, int32_t side, Term term, int32_t firstRow, Buffer<uint32_t> scratch);

    const uint8_t* ClampedRow(int32_t y) const;
    void ExchangeRows(const uint8_t* entering, const uint8_t* leaving);

    Channel<const uint8_t> source_;
    int32_t reach_;  // From the window's centre to its edge.
    Term term_;
    int32_t nextRow_;
    Buffer<uint32_t> scratch_;
    std::span<uint32_t> columns_;  // The sum of each column of the window's rows, with `reach_` repeats at either end.
    std::span<uint32_t> totals_;
};

}  // namespace zel::cpudraw
