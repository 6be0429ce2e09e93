// Moves a rectangle of a YUV frame towards tone curves, as far as a reduced mask of the whole frame says: 0 is not at
// all, 255 nearly all the way. On failure the frame is unchanged.
#pragma once

#include <cstdint>

#include "common/image.h"
#include "common/yuv.h"

namespace zel::cpudraw {

struct YuvCurves {
    Curve y, u, v;
};

// The value that lies weight / 256 of the way from `value` to `target`, rounded down.
constexpr uint8_t MoveTowards(int32_t value, int32_t target, int32_t weight) {
    return static_cast<uint8_t>(static_cast<uint16_t>(256 * value + weight * (target - value)) >> 8);
}

// All three components, less on dark pixels. The mask is reduced by a power of two. Except in a packed frame, the
// rectangle's edges move to the grid of 8 pixels.
ZelStatus ApplyCurvesMasked(const ZelImage& frame, const Rect& rect, const YuvCurves& curves,
                            Plane<const uint8_t> mask);

// The pixels that ApplyCurvesMasked works on for `rect`. It refuses a rectangle so small that there are none.
Rect CurveRegion(const ZelImage& frame, const Rect& rect);

// The luma alone, dark or not. The mask has an eighth of the frame's width; the pixels beyond its last whole cells
// take the weights of its last column and row.
ZelStatus ApplyLumaCurveMasked(const ZelImage& frame, const Rect& rect, const Curve& curve, Plane<const uint8_t> mask);

// The same for the interleaved chroma. Each pair takes the weight of its top left pixel.
ZelStatus ApplyCurvesMaskedPacked(const ZelImage& frame, const Rect& rect, const Curve& curveU, const Curve& curveV,
                                  Plane<const uint8_t> mask);

}  // namespace zel::cpudraw
