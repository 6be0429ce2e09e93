// How much two rectangles of one plane differ.
#pragma once

#include <cstdint>

#include "common/plane.h"

namespace zel::cpudraw {

// The sum of the absolute differences. Both rectangles, given by their corners, lie inside the plane.
int64_t SumOfDifferences(Plane<const uint8_t> bytes, Point first, Point second, Size size);

// Its definition, without vectors.
int64_t SumOfDifferencesPlainly(Plane<const uint8_t> bytes, Point first, Point second, Size size);

}  // namespace zel::cpudraw
