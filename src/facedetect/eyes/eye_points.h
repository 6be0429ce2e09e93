// Finds the iris inside each eye box.
#pragma once

#include <array>
#include <cstdint>

#include "facedetect/eyes/eye_votes.h"

namespace zel::facedetect {

// For each box the place near its centre that is darkest against its two sides, in crop pixels. (0, 0) for a missing
// box, and for both when the two places do not go together. `faceSide` is the longer side of the face's box.
std::array<Point, 2> RefineEyePoints(Plane<const uint32_t> integral, const EyeBoxes& boxes, int32_t faceSide);

}  // namespace zel::facedetect
