// The highlights of a face: the pixels of its skin that are brighter than any broad patch of it.
#pragma once

#include "common/plane.h"
#include "cpudraw/effects/deflash/face.h"

namespace zel::cpudraw::deflash {

// On the half grid: 255 or 0. Fills in, for each face with eyes, whether it shines and how to repair it.
Result<OwnedPlane<uint8_t>> MarkHighlights(const FaceEffectContext& context, Plane<const uint8_t> skin, Faces& faces);

}  // namespace zel::cpudraw::deflash
