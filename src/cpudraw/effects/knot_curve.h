// Curves that are given by a few points on them. The knots ascend in x; beyond the last one a curve stays level.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/geometry.h"

namespace zel::cpudraw {

using Knots = std::span<const Point>;

// The last knot at or before `x`.
constexpr size_t KnotBefore(Knots knots, int32_t x) {
    return std::ranges::upper_bound(knots, x, {}, &Point::x) - knots.begin() - 1;
}

// Straight from knot to knot, rounded towards the earlier one.
constexpr int32_t LinearThrough(Knots knots, int32_t x) {
    const size_t index = KnotBefore(knots, x);
    if (index + 1 == knots.size()) return knots.back().y;
    const Point span = knots[index + 1] - knots[index];
    return knots[index].y + (x - knots[index].x) * span.y / span.x;
}

// The harmonic mean of the slopes on either side, which keeps a cubic from overshooting.
constexpr double SlopeAtKnot(Knots knots, size_t index) {
    const auto slopeAfter = [&](size_t first) {
        const Point span = knots[first + 1] - knots[first];
        return static_cast<double>(span.y) / span.x;
    };
    const double before = slopeAfter(index == 0 ? 0 : index - 1);
    const double after = slopeAfter(std::min(index, knots.size() - 2));
    return before * after > 0 ? 2 * before * after / (before + after) : 0;
}

// Smooth, rounded to the nearest, and monotonic where the knots are. No knot is negative.
constexpr int32_t SmoothThrough(Knots knots, int32_t x) {
    const size_t index = KnotBefore(knots, x);
    if (index + 1 == knots.size()) return knots.back().y;
    const Point span = knots[index + 1] - knots[index];
    const double along = static_cast<double>(x - knots[index].x) / span.x;
    const double startBend = SlopeAtKnot(knots, index) * span.x - span.y;
    const double endBend = span.y - SlopeAtKnot(knots, index + 1) * span.x;
    const double bend = along * (1 - along) * ((1 - along) * startBend + along * endBend);
    return static_cast<int32_t>(knots[index].y + along * span.y + bend + 0.5);
}

}  // namespace zel::cpudraw
