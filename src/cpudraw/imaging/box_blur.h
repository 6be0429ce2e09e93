// Box filters, in two families that differ at the border and in their rounding. `kernel` is the window's side.
#pragma once

#include <cstdint>

#include "common/allocator.h"
#include "common/plane.h"

namespace zel::cpudraw {

// ---- Clamped: beyond the border the nearest sample repeats. The kernel must be odd.

// Between two channels of one size that do not overlap.
ZelStatus BoxBlurStrided(Allocator& allocator, Channel<const uint8_t> source, int32_t kernel,
                         Channel<uint8_t> destination);

// The same for as many rows as `destination` has, from the source's row `firstRow` on.
ZelStatus BoxBlurRows(Allocator& allocator, Channel<const uint8_t> source, int32_t kernel, int32_t firstRow,
                      Channel<uint8_t> destination);

// The two may be the same plane. ZEL_INVALID_ARG unless the kernel is smaller than both sides.
ZelStatus BoxBlurGray(Allocator& allocator, Plane<const uint8_t> source, int32_t kernel, Plane<uint8_t> destination);

// BoxBlurGray in place, except that a plane too small for the kernel stays as it is.
inline ZelStatus BoxBlurIfLargeEnough(Allocator& allocator, Plane<uint8_t> image, int32_t kernel) {
    return kernel < image.size().shorterSide() ? BoxBlurGray(allocator, image, kernel, image) : ZEL_OK;
}

// ---- Clipped: the mean, rounded down, of the part of the window that lies in the image. An even kernel acts as the
// next odd one, and one below 2 changes nothing.

ZelStatus BlurGrayInPlace(Allocator& allocator, Plane<uint8_t> image, int32_t kernel);

// Four passes of it, which come close to a Gaussian. They reach twice the kernel far.
ZelStatus BlurGraySmoothly(Allocator& allocator, Plane<uint8_t> image, int32_t kernel);

// Changes only `rect`, which must lie inside the image; the windows reach beyond it.
ZelStatus BlurGrayRoi(Allocator& allocator, Plane<uint8_t> image, const Rect& rect, int32_t kernel);

}  // namespace zel::cpudraw
