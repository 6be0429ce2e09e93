/*
 * Applies tone curves to a region of a frame, with a reduced mask deciding how far each sample
 * moves towards its curve's value. MaskWalk expands the mask into runs of weights, and ApplyToRun
 * looks up and blends one channel of a run. ApplyCurvesMasked derives the cell size from the mask
 * and weakens the weights in dark pixels; the other two functions need a mask of an eighth of the
 * width and use its weights undamped, one for luma and one for chroma. Runs are visited on several
 * threads, so the visitors share only data they read and write their own samples.
 */
#include "cpudraw/imaging/masked_curves.h"

#include <algorithm>
#include <bit>

#include "cpudraw/imaging/constant_step.h"
#include "cpudraw/imaging/mask_walk.h"
#include "cpudraw/imaging/views.h"

namespace zel::cpudraw {
namespace {

constexpr int32_t kGrid = 8;
constexpr int kEighthShift = 3;
constexpr int32_t kWeightOfBlack = 50;  // Of 255; it grows by one with each level of luma.

using Weights = std::span<const uint8_t>;

bool IsBlank(Weights weights) {
    uint8_t any = 0;
    for (const uint8_t weight : weights) any |= weight;
    return any == 0;
}

// Each sample takes the weight of the first of the 2^shiftX pixels that share it.
void ApplyToRun(Channel<uint8_t> channel, Point start, int shiftX, const Curve& curve, Weights weights) {
    uint8_t* samples = &channel.At(start.x >> shiftX, start.y);
    const auto count = static_cast<int32_t>(weights.size() >> shiftX);
    const int32_t step = channel.step;

    // The look-ups are kept apart from the arithmetic, which vectorises.
    std::array<uint8_t, MaskWalk::kRunLength> moved;
    for (int32_t i = 0; i < count; ++i) moved[i] = curve[samples[i * step]];
    WithConstantStep(step, [&](auto sampleStep) {
        WithConstantStep(1 << shiftX, [&](auto weightStep) {
            for (int32_t i = 0; i < count; ++i) {
                moved[i] = MoveTowards(samples[i * sampleStep], moved[i], weights[i * weightStep]);
            }
        });
    });
    CopyChannel({moved.data(), count, 1}, {samples, count, 1, 0, step});
}

void ApplyToChromaRun(const YuvChannels& channels, ZelImageFormat format, Point start, const Curve& curveU,
                      const Curve& curveV, Weights weights) {
    start.y >>= ChromaShiftY(format);
    ApplyToRun(channels.u, start, ChromaShiftX(format), curveU, weights);
    ApplyToRun(channels.v, start, ChromaShiftX(format), curveV, weights);
}

// The near edges go down to a multiple of 8. The far ones do too, unless they are one short of the
// next: 23 becomes 24, but 22 becomes 16. A small rectangle can thus end up empty. The sums are
// 64-bit so that a huge width cannot overflow.
Rect SnapToGrid(const Rect& rect, Size frame) {
    const auto farEdge = [](int64_t edge, int32_t limit) {
        return static_cast<int32_t>(std::clamp<int64_t>(edge + 1, 0, limit)) & -kGrid;
    };
    return Rect::FromEdges(rect.x & -kGrid, rect.y & -kGrid, farEdge(int64_t{rect.x} + rect.width, frame.width),
                           farEdge(int64_t{rect.y} + rect.height, frame.height));
}

Result<MaskWalk> WalkEighths(const ZelImage& frame, const Rect& rect, Plane<const uint8_t> mask) {
    if (!IsWellFormed(frame) || ChannelsOf(frame).u.empty() || !LiesInside(rect, SizeOf(frame))) return ZEL_INVALID_ARG;
    // The empty mask is caught first, as its width divides. The quotient is a whole number, so a
    // mask 240 wide fits frames from 1920 to 2159 wide.
    if (mask.empty() || frame.width / mask.width != 1 << kEighthShift) return ZEL_INVALID_ARG;
    // A frame whose sides are not multiples of a cell would keep an untouched strip at its right and bottom.
    using enum MaskWalk::LastCellRow;
    return MaskWalk{mask, kEighthShift, rect, kRepeatsPrevious, MaskWalk::Remainder::kLikeLastCells};
}

}  // namespace

Rect CurveRegion(const ZelImage& frame, const Rect& rect) {
    return PlaneCountOf(frame.format) == 1 ? AlignToChroma(rect, frame.format) : SnapToGrid(rect, SizeOf(frame));
}

ZelStatus ApplyCurvesMasked(const ZelImage& frame, const Rect& rect, const YuvCurves& curves,
                            Plane<const uint8_t> mask) {
    if (!HasPixels(frame) || mask.empty() || rect.x < 0 || rect.y < 0) return ZEL_INVALID_ARG;
    const YuvChannels channels = ChannelsOf(frame);
    if (channels.u.empty() || frame.format == ZEL_IMG_444_PACKED) return ZEL_NOT_SUPPORTED;

    const Rect region = CurveRegion(frame, rect);
    // The ratio rounded up to a power of two: 1920 / 240 = 8 gives bit_width(7) = 3, and a ratio
    // of 6 also gives 3. A mask at least as wide as the frame gives 0.
    const int shift = std::bit_width(static_cast<uint32_t>(std::max(frame.width / mask.width, 1) - 1));
    if (!IsWellFormed(frame) || !LiesInside(region, SizeOf(frame))) return ZEL_INVALID_ARG;
    if (shift > MaskWalk::kLargestShift) return ZEL_INVALID_ARG;

    // A mask of the frame's own size is taken as it is.
    using enum MaskWalk::LastCellRow;
    // In cells of one pixel, kRepeatsPrevious would give the last row the weights of the row above
    // it; with kLevel it keeps its own.
    const MaskWalk walk{mask, shift, region, shift < ChromaShiftX(frame.format) ? kLevel : kRepeatsPrevious};
    walk.ForEachRun([&](Point start, Weights weights) {
        if (IsBlank(weights)) return;
        std::array<uint8_t, MaskWalk::kRunLength> buffer;
        const std::span<uint8_t> damped = std::span(buffer).first(weights.size());
        const uint8_t* luma = &channels.y.At(start.x, start.y);
        // This must come before the luma curve is applied, since the weights depend on the luma as
        // it was, for chroma too. A mask value of 255 becomes 50 * 255 >> 8 = 49 on black, and 254
        // from a luma of 205 up.
        for (size_t i = 0; i < weights.size(); ++i) {
            damped[i] =
                static_cast<uint8_t>((std::min(luma[i * channels.y.step] + kWeightOfBlack, 255) * weights[i]) >> 8);
        }
        ApplyToRun(channels.y, start, 0, curves.y, damped);
        // The shift is 0 or 1 and so serves as a mask: every row has chroma, or just the even
        // ones. Without the test, a shared chroma row would be curved twice.
        const bool rowHasChroma = (start.y & ChromaShiftY(frame.format)) == 0;
        if (rowHasChroma) ApplyToChromaRun(channels, frame.format, start, curves.u, curves.v, damped);
    });
    return ZEL_OK;
}

ZelStatus ApplyLumaCurveMasked(const ZelImage& frame, const Rect& rect, const Curve& curve, Plane<const uint8_t> mask) {
    ZEL_TRY_ASSIGN(const MaskWalk walk, WalkEighths(frame, rect, mask));
    const Channel<uint8_t> luma = ChannelsOf(frame).y;
    walk.ForEachRun([&](Point start, Weights weights) {
        if (!IsBlank(weights)) ApplyToRun(luma, start, 0, curve, weights);
    });
    return ZEL_OK;
}

ZelStatus ApplyCurvesMaskedPacked(const ZelImage& frame, const Rect& rect, const Curve& curveU, const Curve& curveV,
                                  Plane<const uint8_t> mask) {
    ZEL_TRY_ASSIGN(const MaskWalk walk, WalkEighths(frame, rect, mask));
    const YuvChannels channels = ChannelsOf(frame);
    const auto applyToRun = [&](Point start, Weights weights) {
        if (!IsBlank(weights)) ApplyToChromaRun(channels, frame.format, start, curveU, curveV, weights);
    };
    // Where two luma rows share a chroma row, only one of them is visited, so the curves act once.
    // Bands have an even number of rows, which keeps this step regular across threads.
    walk.ForEachRun(applyToRun, 1 << ChromaShiftY(frame.format));
    return ZEL_OK;
}

}  // namespace zel::cpudraw
