// Moves a rectangle of a YUV frame towards tone curves, as far as a mask of that rectangle says: 0 is not at all,
// 255 nearly all the way.
//
// The frame is planar (but not YV12), semi-planar, YUYV or UYVY; any other gives ZEL_NOT_SUPPORTED. A rectangle that is
// empty or leaves the frame gives ZEL_INVALID_ARG. On failure the frame is unchanged.
#pragma once

#include <cstdint>

#include "common/image.h"
#include "cpudraw/imaging/masked_curves.h"

namespace zel::cpudraw {

// Luma moves away from its blurred copy by amount / 255 of their difference, before it meets its curve.
struct UnsharpMask {
    Plane<const uint8_t> blurredLuma;  // Of the rectangle. Not read when the amount is 0.
    uint32_t amount = 0;
};

// The mask has any size; each pixel takes the value that it lies on. The rectangle's corner and size are rounded down
// to even, in a packed frame only along x.
ZelStatus BlendRegionColor(const ZelImage& frame, const Rect& rect, const YuvCurves& curves, Plane<const uint8_t> mask,
                           const UnsharpMask& sharpening = {});

// The mask is the rectangle reduced by a power of two, 2 or more, and is interpolated.
ZelStatus BlendRegionColorBilinear(const ZelImage& frame, const Rect& rect, const YuvCurves& curves,
                                   Plane<const uint8_t> mask);

}  // namespace zel::cpudraw
