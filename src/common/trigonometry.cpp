/*
 * Builds the sines of the first quadrant at compile time and answers the rest from them. Sine
 * folds its angle into that quadrant, cosine is sine a quarter turn on, and direction searches the
 * Q16 table backwards.
 */
#include "common/trigonometry.h"

#include <algorithm>
#include <numbers>

#include "common/fixed_point.h"

namespace zel {
namespace {

constexpr double kOneQ16 = 65536.0;

// Taylor's series, summed from its small end: good to the last bit or two in the first quadrant.
constexpr double SeriesSine(double radians) {
    double sum = 1.0;
    // Each pass wraps the smaller terms in 1 - x^2 / (power * (power - 1)) * (...), from power 31
    // down to 3.
    for (int power = 31; power > 1; power -= 2) sum = 1.0 - sum * radians * radians / (power * (power - 1));
    return radians * sum;
}

constexpr std::array<double, 91> MakeQuarterSines() {
    std::array<double, 91> sines{};
    for (int degrees = 0; degrees <= 90; ++degrees) sines[degrees] = SeriesSine(degrees * std::numbers::pi / 180);
    sines[30] = 0.5;
    sines[90] = 1.0;
    return sines;
}

constexpr int32_t ToQ16(double value) {
    return static_cast<int32_t>(value < 0 ? value * kOneQ16 : value * kOneQ16 + 0.5);
}

constexpr std::array<int32_t, 91> MakeQuarterSinesQ16() {
    std::array<int32_t, 91> sines{};
    std::ranges::transform(MakeQuarterSines(), sines.begin(), ToQ16);
    return sines;
}

// The angle from 0 to 90 whose sine is nearest to |component| / length; the larger of two equally near.
int32_t ArcSine(int64_t component, int64_t squaredLength) {
    // The root of the squared ratio is the sine in Q8, and 256 lifts it to Q16. A leg of 3 with
    // squared length 25 gives 153 * 256 = 39168, nearest to the entry for 37 degrees.
    const auto sineQ16 = static_cast<int32_t>(IntSqrt(component * component * 65536 / squaredLength) * 256);
    const auto above = std::ranges::lower_bound(SinQuarterTableQ16, sineQ16);
    const auto angle = static_cast<int32_t>(above - SinQuarterTableQ16.begin());
    return angle > 0 && sineQ16 - above[-1] < above[0] - sineQ16 ? angle - 1 : angle;
}

}  // namespace

constexpr std::array<double, 91> SinQuarterTableF64 = MakeQuarterSines();
constexpr std::array<int32_t, 91> SinQuarterTableQ16 = MakeQuarterSinesQ16();

double SinF64(int32_t degrees) {
    const int32_t wrapped = WrapDegrees(degrees);
    const int32_t magnitude = std::abs(wrapped);
    const double sine = SinQuarterTableF64[magnitude > 90 ? 180 - magnitude : magnitude];
    return wrapped < 0 ? -sine : sine;
}

double CosF64(int32_t degrees) {
    // Reducing first keeps the addition from overflowing.
    return SinF64(degrees % 360 + 90);
}

int32_t SinQ16(int32_t degrees) {
    return ToQ16(SinF64(degrees));
}

int32_t CosQ16(int32_t degrees) {
    return ToQ16(CosF64(degrees));
}

DistanceAngle PointDistanceAngle(Point from, Point to) {
    constexpr int64_t kLongestLeg = 1 << 23;  // Keeps the squares in Q16 within 64 bits.
    const int64_t dx = std::clamp(int64_t{to.x} - from.x, -kLongestLeg, kLongestLeg);
    const int64_t dy = std::clamp(int64_t{to.y} - from.y, -kLongestLeg, kLongestLeg);
    const int64_t squaredLength = dx * dx + dy * dy;
    if (squaredLength == 0) return {};

    const auto distance = static_cast<int32_t>(IntSqrt(squaredLength));
    // Each quadrant measures from its own starting axis: (-1, 0) gives 90 + 90 = 180, and (1, -1)
    // gives 45 - 90 = -45.
    if (dy >= 0) return {distance, dx >= 0 ? ArcSine(dy, squaredLength) : ArcSine(dx, squaredLength) + 90};
    return {distance, dx > 0 ? ArcSine(dx, squaredLength) - 90 : ArcSine(dy, squaredLength) - 180};
}

}  // namespace zel
