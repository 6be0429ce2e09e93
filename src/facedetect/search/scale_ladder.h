// The window sizes of the search, from the largest face down to the smallest.
#pragma once

#include <cstdint>

#include "common/static_vector.h"

namespace zel::facedetect {

// Two neighbouring Q10 scales of the face window. The grid is walked at the first; hits are refined at both.
struct Rung {
    int32_t scaleA = 0;
    int32_t scaleB = 0;
};

// Enough for faces of 200,000 pixels.
using ScaleLadder = StaticVector<Rung, 50>;

// Sizes are in working pixels. The last rung is the first that reaches below the minimum; empty when no window fits.
ScaleLadder BuildScaleLadder(int32_t minFaceSize, int32_t maxFaceSize);

}  // namespace zel::facedetect
