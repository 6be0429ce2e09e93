/*
 * Keeps one running sum per column for the rows the window covers, then turns these into window
 * sums by prefix totals. Create allocates the scratch and fills the window for the row above the
 * first; each NextRow then adds one row, removes one, repeats the edge columns and rebuilds the
 * totals. A window's sum is the difference of two totals, so rows must be taken in order, and each
 * call overwrites the last result.
 */
#include "cpudraw/imaging/window_sums.h"

#include <hwy/highway.h>

#include <algorithm>

#include "cpudraw/imaging/constant_step.h"

namespace zel::cpudraw {

namespace hn = hwy::HWY_NAMESPACE;

// Each group of four is summed within its vector, so only one addition in four waits for the one before.
void RunningTotals(std::span<const uint32_t> values, std::span<uint32_t> totals) {
    constexpr size_t kLanes = 4;
    constexpr hn::FixedTag<uint32_t, kLanes> kTag;
    totals[0] = 0;
    auto before = hn::Zero(kTag);
    size_t done = 0;
#pragma GCC unroll 2
    for (; done + kLanes <= values.size(); done += kLanes) {
        auto group = hn::LoadU(kTag, &values[done]);
        // The values 1, 2, 3, 4 become 1, 3, 5, 7 here and 1, 3, 6, 10 after the next line.
        group = hn::Add(group, hn::ShiftLeftLanes<1>(kTag, group));
        group = hn::Add(group, hn::ShiftLeftLanes<2>(kTag, group));
        hn::StoreU(hn::Add(before, group), kTag, &totals[done + 1]);
        before = hn::Add(before, hn::Broadcast<kLanes - 1>(group));
    }
    // The last one to three values continue from the total stored just before them.
    for (; done < values.size(); ++done) totals[done + 1] = totals[done] + values[done];
}

Result<WindowSums> WindowSums::Create(Allocator& allocator, Channel<const uint8_t> source, int32_t side, Term term,
                                      int32_t firstRow) {
    const uint64_t paddedWidth = uint64_t{static_cast<uint32_t>(source.width)} + side - 1;
    // Holds the padded columns and then the totals, which need one entry more. It must start at
    // zero because ExchangeRows only adds to it.
    ZEL_TRY_ASSIGN(auto scratch, Buffer<uint32_t>::CreateZeroed(allocator, 2 * paddedWidth + 1));
    return WindowSums(source, side, term, firstRow, std::move(scratch));
}

// The window starts one row above the first.
WindowSums::WindowSums(Channel<const uint8_t> source, int32_t side, Term term, int32_t firstRow,
                       Buffer<uint32_t> scratch)
    : source_(source),
      reach_(side / 2),
      term_(term),
      nextRow_(firstRow),
      scratch_(std::move(scratch)),
      columns_(scratch_.span().first(scratch_.size() / 2)),
      totals_(scratch_.span().subspan(columns_.size())) {
    // With side 5 and first row 0 this adds rows -3 to 1; the first NextRow then adds row 2 and
    // removes row -3.
    for (int32_t y = firstRow - reach_ - 1; y < firstRow + reach_; ++y) ExchangeRows(ClampedRow(y), nullptr);
}

WindowSums::Row WindowSums::NextRow() {
    ExchangeRows(ClampedRow(nextRow_ + reach_), ClampedRow(nextRow_ - reach_ - 1));
    ++nextRow_;
    std::ranges::fill(columns_.first(reach_), columns_[reach_]);
    std::ranges::fill(columns_.last(reach_), columns_[reach_ + source_.width - 1]);
    RunningTotals(columns_, totals_);
    // The window about x covers padded columns x to x + 2 * reach_. Totals may wrap, yet their
    // difference is right while the window's own sum is below 2^32, which holds for squares up to
    // side 257.
    return {totals_.data(), totals_.data() + 2 * reach_ + 1};
}

const uint8_t* WindowSums::ClampedRow(int32_t y) const {
    return source_.Row(std::clamp(y, 0, source_.height - 1));
}

// `leaving` may be null.
void WindowSums::ExchangeRows(const uint8_t* entering, const uint8_t* leaving) {
    uint32_t* sums = columns_.data() + reach_;
    WithConstantStep(source_.step, [=, width = source_.width, squared = term_ == Term::kSquare](auto step) {
        for (int32_t x = 0; x < width; ++x) {
            const int32_t added = entering[x * step];
            const int32_t removed = leaving ? leaving[x * step] : 0;
            // A negative change wraps when added to the unsigned sum, which still gives the right
            // result.
            sums[x] += squared ? added * added - removed * removed : added - removed;
        }
    });
}

}  // namespace zel::cpudraw
