#include "landmarks/angles.h"

#include <array>
#include <cmath>
#include <numbers>

#include "landmarks/shape.h"

namespace zel::landmarks {
namespace {

constexpr int kTableStepBits = 5;
constexpr int kTableSteps = 90 * kDegree >> kTableStepBits;
constexpr double kRadiansPerUnit = std::numbers::pi / (180 * kDegree);

// The series here use only arithmetic that is exactly rounded, so every target gets the same bits.
constexpr double CosineSeries(double radians) {
    double sum = 1, term = 1;
    for (int power = 2; power <= 24; power += 2) {
        term *= -radians * radians / (power * (power - 1));
        sum += term;
    }
    return sum;
}

// Truncated. The last entry is there for the interpolation to read at 90 degrees.
constexpr auto kCosineTable = [] {
    constexpr double kSeriesError = 1e-7;  // Keeps the exact values from falling just short.
    std::array<int32_t, kTableSteps + 2> table{};
    for (int step = 0; step <= kTableSteps; ++step) {
        table[step] =
            static_cast<int32_t>(65536 * CosineSeries((step << kTableStepBits) * kRadiansPerUnit) + kSeriesError);
    }
    return table;
}();

// For a slope from 0 to 1.
double Arctangent(double slope) {
    const double halfSlope = slope / (1 + std::sqrt(1 + slope * slope));  // Of half the angle: the series is short.
    double sum = 0, power = halfSlope;
    for (int exponent = 1; exponent <= 15; exponent += 2) {
        sum += power / exponent;
        power *= -halfSlope * halfSlope;
    }
    return 2 * sum;
}

}  // namespace

int32_t TableCos(int32_t angle) {
    angle = (angle % kFullTurn + kFullTurn) % kFullTurn;
    if (angle > kFullTurn / 2) angle = kFullTurn - angle;
    const bool negative = angle > kFullTurn / 4;
    if (negative) angle = kFullTurn / 2 - angle;

    const int step = angle >> kTableStepBits;
    const int32_t fraction = angle - (step << kTableStepBits);
    const int32_t value =
        kCosineTable[step] + (fraction * (kCosineTable[step + 1] - kCosineTable[step]) >> kTableStepBits);
    return negative ? -value : value;
}

int32_t FfdAtan2(double y, double x) {
    const double across = std::abs(x), down = std::abs(y);
    if (across == 0 && down == 0) return 0;
    const double radians = Arctangent(std::min(across, down) / std::max(across, down));
    int32_t angle = SaturatingCast(radians / kRadiansPerUnit + 0.5);
    if (down > across) angle = kFullTurn / 4 - angle;
    if (x < 0) angle = kFullTurn / 2 - angle;
    if (y < 0) angle = kFullTurn - angle;
    return angle % kFullTurn;
}

Point Rotation::Apply(Point vector, int extraShift) const {
    const int bits = 16 + extraShift;
    return LimitedPoint(RoundShift(vector.x * cos_ - vector.y * sin_, bits),
                        RoundShift(vector.y * cos_ + vector.x * sin_, bits));
}

}  // namespace zel::landmarks
