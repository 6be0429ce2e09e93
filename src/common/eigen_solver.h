// Principal axes of a colour distribution: the eigen decomposition of a symmetric 3 x 3 matrix in fixed point.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace zel {

using Vector3Q16 = std::array<int64_t, 3>;
using Matrix3Q16 = std::array<Vector3Q16, 3>;  // [row][column]

struct EigenSystem {
    Vector3Q16 values;   // Ascending.
    Matrix3Q16 vectors;  // Column c is the unit vector of values[c].
};

// Accurate for entries up to the variance of a byte (about 2^30 in Q16). Any input, singular or out of range,
// gives some result in bounded time.
EigenSystem DecomposeSymmetric(const Matrix3Q16& matrix);

// One entry of `vectors` in Q7. It is limited, since the axes of a singular matrix are only roughly of unit length.
constexpr int32_t AxisWeightQ7(int64_t entry) {
    return static_cast<int32_t>(std::clamp<int64_t>(entry >> 9, -128, 128));
}

}  // namespace zel
