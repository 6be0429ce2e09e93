/*
 * Makes a spline of lip landmarks: copies the points, nudges them until no two share an x, and
 * sorts them by x.
 */
#include "cpudraw/effects/lip_contour.h"

#include <algorithm>

#include "common/static_vector.h"

namespace zel::cpudraw {
namespace {

// Of two points in one column, the later moves right.
void SeparateColumns(std::span<Point> points) {
    // A moved point can land on an earlier one, so rounds repeat: 6, 5, 5 becomes 6, 5, 6, then 6,
    // 5, 7.
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t i = 0; i < points.size(); ++i) {
            for (Point& later : points.subspan(i + 1)) {
                if (later.x != points[i].x) continue;
                ++later.x;
                moved = true;
            }
        }
    }
}

}  // namespace

CubicSpline FitLipContour(const FacePoints& points, std::span<const LandmarkIndex> contour) {
    StaticVector<Point, CubicSpline::kMaxPoints> knots;
    for (const LandmarkIndex index : contour) knots.push_back(points[index]);
    SeparateColumns(knots);
    for (Point* next = knots.begin(); next != knots.end(); ++next) {
        std::iter_swap(next, std::ranges::min_element(next, knots.end(), {}, &Point::x));
    }
    return CubicSpline(knots);
}

}  // namespace zel::cpudraw
