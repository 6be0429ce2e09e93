// Relights one face: warps a light template onto it, and blends that into the luma as soft light.
#pragma once

#include "common/face_points.h"
#include "common/image.h"

namespace zel::cpudraw {

struct Spotlight {
    Plane<const uint8_t> light;  // A decoded template.
    double softness = 0;         // The side of its blur, as a fraction of the frame's longer side.
    uint8_t strength = 0;
};

// ZEL_NO_CORRECTION for a face that covers none of the frame; ZEL_NOT_SUPPORTED for a frame without a luma plane.
ZelStatus ApplySpotlight(Allocator& allocator, const ZelImage& frame, const FacePoints& face,
                         const Spotlight& spotlight);

}  // namespace zel::cpudraw
