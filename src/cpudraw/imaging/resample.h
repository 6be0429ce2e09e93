// Resizing and turning. The resizers differ in where they sample, and the effects' geometry depends on that.
#pragma once

#include <cstdint>

#include "common/image.h"

namespace zel::cpudraw {

// Only a part of what resizing to `size` gives: that which begins at `origin` and fills the destination.
void ResizeBilinearPart(Channel<const uint8_t> source, Size size, Point origin, Channel<uint8_t> destination);

// For each component of two images of one format: NV12, NV21, YUYV, packed 4:4:4, RGB or grey. The samples lie at
// Q8 positions, aligned at the first sample.
ZelStatus ResizeBilinear(const ZelImage& source, const ZelImage& destination);

// A new image that is narrower than the source, or a copy of it. A luma plane is sampled at the centres of the new
// pixels, everything else at their top left corners.
Result<OwnedImage> ResizeNearest(Allocator& allocator, const ZelImage& source, Size size);

// The box that holds a plane of this size after RotatePlane.
Size RotatedSize(int32_t degrees, Size size);

// A new plane that shows the source turned anticlockwise about its centre, on a ground of 0.
Result<OwnedPlane<uint8_t>> RotatePlane(Allocator& allocator, int32_t degrees, Plane<const uint8_t> source);

}  // namespace zel::cpudraw
