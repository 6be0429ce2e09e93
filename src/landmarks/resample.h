// The two ways in which a crop's pixels are made.
#pragma once

#include <cstdint>

#include "common/plane.h"

namespace zel::landmarks {

// Each pixel of `reduced`, which is no larger than `source`, becomes the mean of the area that it covers. Areas are
// measured in 1/64 pixel.
ZelStatus ReduceByArea(Allocator& allocator, Plane<const uint8_t> source, Plane<uint8_t> reduced);

// The width and the height of those areas, in Q10 pixels.
Point ReductionSteps(Size source, Size reduced);

// Samples a square grid whose first row runs from `start` in steps of `step`, both in Q10 pixels of `source`.
// A sample that lacks one of its four pixels is 0.
void SampleBilinear(Plane<const uint8_t> source, Point start, Point step, Plane<uint8_t> samples);

}  // namespace zel::landmarks
