// Pulls the shining skin towards a blurred, darker and more colourful copy of itself.
#pragma once

#include "common/plane.h"
#include "cpudraw/effects/deflash/face.h"

namespace zel::cpudraw::deflash {

// `strengths` is on the half grid. No luma rises. Only semi-planar frames are sharpened.
ZelStatus RepairFaces(const FaceEffectContext& context, const Faces& faces, Plane<const uint8_t> strengths,
                      uint32_t sharpening);

}  // namespace zel::cpudraw::deflash
