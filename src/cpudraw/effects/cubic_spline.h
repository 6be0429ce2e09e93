// A fixed-point cubic spline through a few points.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/geometry.h"

namespace zel::cpudraw {

// y as a function of x: straight at the first point, level at the last. Its curvature is limited, so that points
// which lie close together do not make it swing.
class CubicSpline {
public:
    static constexpr size_t kMaxPoints = 7;

    // From two points up to kMaxPoints, with strictly increasing x.
    explicit CubicSpline(std::span<const Point> points);

    int32_t firstX() const { return points_[0].x; }
    int32_t lastX() const { return points_[count_ - 1].x; }

    // Rounded to the nearest. Beyond the points the outermost piece goes on.
    int64_t EvaluateCubicSpline(int32_t x) const;

private:
    void SplineSecondDerivatives();

    size_t count_;
    std::array<Point, kMaxPoints> points_;
    std::array<int64_t, kMaxPoints> secondDerivatives_{};  // Q16.
};

}  // namespace zel::cpudraw
