// Angles in 1/128 degree, clockwise on screen.
#pragma once

#include <cstdint>

#include "common/geometry.h"

namespace zel::landmarks {

inline constexpr int kAngleBits = 7;
inline constexpr int32_t kDegree = 1 << kAngleBits;
inline constexpr int32_t kFullTurn = 360 * kDegree;

// In Q16, interpolated in a table of quarter degrees.
int32_t TableCos(int32_t angle);

inline int32_t TableSin(int32_t angle) {
    return TableCos(angle + 270 * kDegree);
}

// The direction of (x, y), from 0 to just below a full turn; 0 for no vector.
int32_t FfdAtan2(double y, double x);

inline int32_t DirectionOf(Point vector) {
    return FfdAtan2(vector.y, vector.x);
}

// Turns vectors about the origin.
class Rotation {
public:
    explicit Rotation(int32_t angle) : cos_(TableCos(angle)), sin_(TableSin(angle)) {}

    // The turned vector divided by 2^extraShift, rounded.
    Point Apply(Point vector, int extraShift = 0) const;

private:
    int64_t cos_;
    int64_t sin_;
};

}  // namespace zel::landmarks
