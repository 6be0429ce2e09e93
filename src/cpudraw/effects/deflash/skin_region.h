// The skin of the faces as one mask, with the places that shine has bleached taken back in.
#pragma once

#include <span>

#include "common/plane.h"
#include "cpudraw/effects/deflash/face.h"

namespace zel::cpudraw::deflash {

inline constexpr uint8_t kSkin = 255;

// On the quarter grid: kSkin or 0. Gives each face its skin's mean and drops those without any skin;
// ZEL_NO_CORRECTION when none is left.
Result<OwnedPlane<uint8_t>> FindSkin(const FaceEffectContext& context, Faces& faces);

// Closes gaps of up to twice `radius`, drops the specks and whatever meets no face's box, and fills the holes.
ZelStatus TidySkinMask(Allocator& allocator, Plane<uint8_t> mask, int32_t radius, std::span<const Rect> faceBoxes);

}  // namespace zel::cpudraw::deflash
