/*
 * Fits a smooth curve through a few points and reads it back in Q16 arithmetic. The constructor
 * copies the points and solves once for a second derivative at each. Evaluation then picks the
 * piece around x, interpolates straight between its two ends and adds the bend that their second
 * derivatives ask for.
 */
#include "cpudraw/effects/cubic_spline.h"

#include <algorithm>
#include <cassert>

#include "common/fixed_point.h"

namespace zel::cpudraw {
namespace {

constexpr int64_t kOne = 1 << 16;

// The bounds are about 0.11 in Q16. Limiting the factors also keeps the solver's divisors well
// above zero: the pivot stays over 1.8 and the last denominator over 0.9.
int64_t Limit(int64_t valueQ16) {
    return std::clamp<int64_t>(valueQ16, -7208, 7209);
}

int64_t SlopeQ16(Point from, Point to) {
    return (to.y - from.y) * kOne / (to.x - from.x);
}

// Far beyond the points the cubic terms outgrow 64 bits. The value means nothing there, but has to be defined.
int64_t ProductQ16(int64_t a, int64_t b) {
    return WrappingProduct(a, b) >> 16;
}

// How far one end's second derivative bends the piece where that end has the share `weight`.
int64_t Bend(int64_t weight, int64_t secondDerivative) {
    // The cube less the weight is 0 at weights 0 and 1, so the bend leaves the ends of a piece in
    // place. Half way it is 8192 - 32768 = -24576, or -0.375.
    return ProductQ16(ProductQ16(ProductQ16(weight, weight), weight) - weight, secondDerivative);
}

}  // namespace

CubicSpline::CubicSpline(std::span<const Point> points) : count_(points.size()) {
    assert(count_ >= 2 && count_ <= kMaxPoints);
    std::ranges::copy(points, points_.begin());
    SplineSecondDerivatives();
}

// Solves the tridiagonal system by elimination and back substitution.
void CubicSpline::SplineSecondDerivatives() {
    // Entry 0 stays 0 in both arrays, which is what makes the second derivative at the first point
    // 0.
    std::array<int64_t, kMaxPoints> factors{};
    std::array<int64_t, kMaxPoints> constants{};
    const size_t last = count_ - 1;
    for (size_t i = 1; i < last; ++i) {
        const int64_t span = points_[i + 1].x - points_[i - 1].x;
        const int64_t leftShare = (points_[i].x - points_[i - 1].x) * kOne / span;
        const int64_t pivot = ProductQ16(leftShare, factors[i - 1]) + 2 * kOne;
        const int64_t slopeChange = SlopeQ16(points_[i], points_[i + 1]) - SlopeQ16(points_[i - 1], points_[i]);
        factors[i] = Limit((leftShare - kOne) * kOne / pivot);
        constants[i] = (6 * slopeChange / span - ProductQ16(leftShare, constants[i - 1])) * kOne / pivot;
    }

    const int64_t lastWidth = points_[last].x - points_[last - 1].x;
    const int64_t levelling = ProductQ16(-SlopeQ16(points_[last - 1], points_[last]), 3 * kOne / lastWidth);
    // The limit wins over levelling: for (0, 0) and (10, 10) the exact value is about -0.3, but
    // -0.11 is stored, so the end keeps some slope.
    secondDerivatives_[last] =
        Limit((levelling - (constants[last - 1] >> 1)) * kOne / ((factors[last - 1] >> 1) + kOne));
    for (size_t i = last; i-- > 0;) {
        secondDerivatives_[i] = Limit(ProductQ16(factors[i], secondDerivatives_[i + 1]) + constants[i]);
    }
}

int64_t CubicSpline::EvaluateCubicSpline(int32_t x) const {
    size_t high = 1;
    while (high + 1 < count_ && x >= points_[high].x) ++high;
    const size_t low = high - 1;

    const int64_t width = points_[high].x - points_[low].x;
    // Both weights are cut, so they can add up to 65535 instead of 65536; the final rounding
    // absorbs this for small y.
    const int64_t lowWeight = (points_[high].x - x) * kOne / width;
    const int64_t highWeight = (x - points_[low].x) * kOne / width;
    const int64_t chord = lowWeight * points_[low].y + highWeight * points_[high].y;
    const int64_t bend = (Bend(lowWeight, secondDerivatives_[low]) + Bend(highWeight, secondDerivatives_[high])) / 6;
    return RoundShiftAway(WrappingSum(chord, WrappingProduct(bend, width * width)), 16);
}

}  // namespace zel::cpudraw
