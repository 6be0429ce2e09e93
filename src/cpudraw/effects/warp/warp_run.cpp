/*
 * Resamples one run of a row, blending four neighbours for luma and copying single samples for
 * chroma. WarpLuma takes kGroup pixels at a time through vectors where the group reads one pair of
 * rows inside the copy, and leaves other groups and the run's tail to WarpLumaPlainly. Only
 * RunSources::At clamps positions to the border, so the vector path must rule out places beyond
 * the copy before it loads anything.
 */
#include "cpudraw/effects/warp/warp_run.h"

#include <cstdlib>

#include "cpudraw/imaging/row_window.h"

namespace zel::cpudraw {
namespace {

using Samples = RowWindow::Samples;

constexpr int32_t kGroup = RowWindow::kSamples;
constexpr int64_t kOnePixel = 1 << 16;

uint8_t SampleLuma(Channel<const uint8_t> luma, RunSources::Source source) {
    // A fraction of 0 needs no neighbour, and at the border there is none.
    const uint8_t* upper = luma.Row(source.y) + source.x * luma.step;
    const uint8_t* lower = upper + (source.down != 0 ? luma.stride : 0);
    const int32_t next = source.across != 0 ? luma.step : 0;
    // Down first, then across: 100 above and 140 below with 64 of 256 give 100 + (40 * 64 >> 8) =
    // 110.
    const int32_t left = upper[0] + (((lower[0] - upper[0]) * source.down) >> 8);
    const int32_t right = upper[next] + (((lower[next] - upper[next]) * source.down) >> 8);
    return static_cast<uint8_t>(left + (((right - left) * source.across) >> 8));
}

// The positions of a group of pixels along one axis.
class GroupPositions {
public:
    // Offsets from the group's first pixel, worked out once for the whole run. WarpLuma bounds
    // both steps before it builds these, which keeps the products within 32 bits.
    explicit GroupPositions(int64_t stepQ16)
        : lowerHalf_(hn::Mul(hn::Iota(kTag, 0), hn::Set(kTag, static_cast<int32_t>(stepQ16)))),
          upperHalf_(hn::Add(lowerHalf_, hn::Set(kTag, static_cast<int32_t>(stepQ16 * kGroup / 2)))) {}

    // In Q8, from the whole pixel in which the first of them lies.
    Samples From(int64_t firstQ16) const {
        constexpr hn::Half<decltype(RowWindow::kSampleTag)> kHalfTag;
        // The whole pixels are left out, since the caller's pointer already includes them. From
        // 5.5 with a step of 1.25 the positions are 128, 448 and 768 in Q8.
        const auto fraction = hn::Set(kTag, static_cast<int32_t>(firstQ16 & (kOnePixel - 1)));
        return hn::Combine(RowWindow::kSampleTag,
                           hn::DemoteTo(kHalfTag, hn::ShiftRight<8>(hn::Add(upperHalf_, fraction))),
                           hn::DemoteTo(kHalfTag, hn::ShiftRight<8>(hn::Add(lowerHalf_, fraction))));
    }

private:
    static constexpr hn::FixedTag<int32_t, kGroup / 2> kTag{};

    hn::Vec<decltype(kTag)> lowerHalf_, upperHalf_;
};

// The columns carry whole pixels and a fraction, but the rows a fraction alone, because WarpLuma
// admits only groups that stay within one pair of rows.
Samples SampleGroup(RowWindow upper, RowWindow lower, Samples columnsQ8, Samples rowsQ8) {
    const Samples left = hn::ShiftRight<8>(columnsQ8);
    const Samples right = hn::Add(left, hn::Set(RowWindow::kSampleTag, 1));
    // Times 4 turns Q8 into Q10: a half goes from 128 to 512.
    const Samples acrossQ10 = hn::ShiftLeft<2>(hn::And(columnsQ8, hn::Set(RowWindow::kSampleTag, 255)));
    const Samples downQ10 = hn::ShiftLeft<2>(rowsQ8);
    return BetweenQ10(BetweenQ10(upper.At(left), lower.At(left), downQ10),
                      BetweenQ10(upper.At(right), lower.At(right), downQ10), acrossQ10);
}

}  // namespace

void WarpLumaPlainly(Channel<const uint8_t> from, RunSources sources, int32_t first, int32_t end, uint8_t* row) {
    for (int32_t x = first; x < end; ++x) row[x * from.step] = SampleLuma(from, sources.At(x));
}

// A face is moved gently, so nearly every group of pixels comes from a short stretch of the same two rows.
void WarpLuma(Channel<const uint8_t> from, RunSources sources, uint8_t* row) {
    // With a column step below two pixels, the last of a group lies at most 2 * kGroup - 2 pixels
    // after the first, and its right neighbour one more. A negative step would reach left of the
    // window.
    const bool gentle = sources.stepX >= 0 && sources.stepX < 2 * kOnePixel && std::abs(sources.stepY) < kOnePixel;
    if (!gentle || from.step != 1) return WarpLumaPlainly(from, sources, sources.first, sources.end, row);

    const GroupPositions columns(sources.stepX);
    const GroupPositions rows(sources.stepY);
    int32_t x = sources.first;
    for (; x + kGroup <= sources.end; x += kGroup) {
        const int64_t left = sources.ColumnOf(x) >> 16;
        const int64_t top = sources.RowOf(x) >> 16;
        // Unlike SampleLuma, this path loads the lower row even at a fraction of 0, so that row
        // must exist.
        const bool inside = left >= 0 && left + RowWindow::kBytes <= from.width && top >= 0 && top + 1 < from.height;
        // Rows change steadily along a run, so if the first and last pixel share one, those
        // between do too.
        if (inside && sources.RowOf(x + kGroup - 1) >> 16 == top) {
            const uint8_t* upper = from.Row(static_cast<int32_t>(top)) + left;
            StoreAsBytes(SampleGroup(RowWindow(upper), RowWindow(upper + from.stride),
                                     columns.From(sources.ColumnOf(x)), rows.From(sources.RowOf(x))),
                         row + x);
        } else {
            WarpLumaPlainly(from, sources, x, x + kGroup, row);
        }
    }
    WarpLumaPlainly(from, sources, x, sources.end, row);
}

void WarpChroma(YuvChannels from, RunSources sources, YuvChannels to, int32_t y, ZelImageFormat format) {
    const int shiftY = ChromaShiftY(format);
    const int32_t leadingPixel = PlaneCountOf(format) == 1 ? 1 : 0;
    // The first pixel from the run's start with the parity of leadingPixel: a run from 4 begins at
    // 5 in a packed frame and at 4 in others. A pair split between two runs is thus written by one
    // of them.
    for (int32_t x = sources.first + ((sources.first ^ leadingPixel) & 1); x < sources.end; x += 2) {
        const RunSources::Source source = sources.At(x);
        to.u.At(x >> 1, y >> shiftY) = from.u.At(source.x >> 1, source.y >> shiftY);
        to.v.At(x >> 1, y >> shiftY) = from.v.At(source.x >> 1, source.y >> shiftY);
    }
}

}  // namespace zel::cpudraw
