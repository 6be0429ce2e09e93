// Magnifies a disc about an eye: each pixel is taken from nearer the centre, and the rim stays in place.
#pragma once

#include <cstdint>

#include "common/image.h"

namespace zel::cpudraw {

struct EnlargeCircle {
    Point centre;
    int32_t quarterRadius = 1;  // Of the eye.
};

// For planar images and for NV12 and NV21. ZEL_NO_CORRECTION for a level outside 1 to 256, and for a disc that does not
// lie in the image. On failure the image is unchanged.
ZelStatus WarpEyeCircle(Allocator& allocator, const ZelImage& image, const EnlargeCircle& circle, int32_t level);

// The same for YUYV.
ZelStatus WarpEyeCirclePacked(Allocator& allocator, const ZelImage& image, const EnlargeCircle& circle, int32_t level);

}  // namespace zel::cpudraw
