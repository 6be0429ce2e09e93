// Sine, cosine and direction in whole degrees, from tables that are the same on every target.
// An angle runs from the +x axis towards +y: clockwise on screen.
#pragma once

#include <array>
#include <cstdint>

#include "common/geometry.h"

namespace zel {

// sin k for k = 0 to 90.
extern const std::array<double, 91> SinQuarterTableF64;
// The same in Q16, rounded to the nearest.
extern const std::array<int32_t, 91> SinQuarterTableQ16;

// Any angle; exact at the multiples of 90.
double SinF64(int32_t degrees);
double CosF64(int32_t degrees);

// Any angle, in Q16: rounded to the nearest when not negative, truncated towards zero when negative.
int32_t SinQ16(int32_t degrees);
int32_t CosQ16(int32_t degrees);

// The same angle in -179 to 180.
constexpr int32_t WrapDegrees(int32_t degrees) {
    const int32_t turned = (degrees % 360 + 360) % 360;
    return turned > 180 ? turned - 360 : turned;
}

struct DistanceAngle {
    int32_t distance = 0;  // Rounded down.
    int32_t angle = 0;     // -180 to 180.
};

// How far and in which direction `to` lies from `from`. Equal points give 0 for both.
DistanceAngle PointDistanceAngle(Point from, Point to);

}  // namespace zel
