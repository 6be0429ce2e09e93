// The tone curves through which dark, bright and unevenly lit pictures are seen.
#pragma once

#include <cstdint>

#include "common/yuv.h"

namespace zel::facedetect {

// Null for index 0. Curves 1 to 3 lift dark tones, 1 most strongly; every larger index gives the curve that lifts the
// darkest tones, lowers the middle and stretches the brightest.
const Curve* FdToneCurves(uint32_t index);

}  // namespace zel::facedetect
