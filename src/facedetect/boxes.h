// The arithmetic of face boxes. Scales and fractions are Q10 unless their name says otherwise.
#pragma once

#include <cstdint>

#include "common/fixed_point.h"
#include "common/geometry.h"

namespace zel::facedetect {

inline constexpr int32_t kOneQ10 = 1024;

// value x factor, to the nearest.
constexpr int32_t MulQ10(int64_t value, int64_t factor) {
    return static_cast<int32_t>(RoundShift(value * factor, 10));
}

constexpr Point ToWholePixels(Point q10) {
    return {RoundShift(q10.x, 10), RoundShift(q10.y, 10)};
}

// Rounded down. Exact for points in Q10 too.
inline int32_t FdDistance64(Point a, Point b) {
    return static_cast<int32_t>(IntSqrt(static_cast<uint64_t>(SquaredDistance(a, b))));
}

// The exact centre, in Q10.
constexpr Point CentreQ10(const Rect& rect) {
    return rect.origin() * kOneQ10 + Point{rect.width, rect.height} * (kOneQ10 / 2);
}

constexpr Rect Square(Point corner, int32_t side) {
    return Rect::At(corner, {side, side});
}

constexpr int64_t OverlapArea(const Rect& a, const Rect& b) {
    return Intersection(a, b).area();
}

constexpr bool OverlapExceedsBoth(const Rect& a, const Rect& b, int32_t percent) {
    return OverlapArea(a, b) * 100 > std::max(a.area(), b.area()) * percent;
}

constexpr bool OverlapExceedsEither(const Rect& a, const Rect& b, int32_t percent) {
    return OverlapArea(a, b) * 100 > std::min(a.area(), b.area()) * percent;
}

// Boxes that share more than this percentage of their areas show the same face.
inline constexpr int32_t kSameFaceOverlap = 40;

// `offset` turned clockwise on screen, each product rounded to the nearest.
Point Turned(Point offset, int32_t degrees);

// Whether every edge of `rect` lies closer to the same edge of `reference` than that fraction of the reference's side.
bool IsWithin(const Rect& rect, const Rect& reference, int32_t tolerance);

// The middle of `rect`, by percentages of its sides.
Rect CentralPart(const Rect& rect, int32_t widthPercent, int32_t heightPercent);

// Shortens `rect` so that it ends before the last column and row of the image.
Rect CutBeforeFarBorders(Rect rect, Size image);

// From the box's first pixel inside the image up to, but without, its last: even a box inside loses a column and a row.
// Never less than empty.
Rect ClipToLastPixels(const Rect& box, Size image);

// Enlarges `rect` about its centre. At the left and top borders it is pushed into the image, at the others cut.
Rect Widened(const Rect& rect, int32_t factor, Size image);

// From image to working pixels, which are 2^shift times as large. All zero when it starts beyond the working image.
Rect ToWorkingPixels(const Rect& rect, int shift, Size working);

// The square of the box's mean side about its centre, shrunk until it fits the bounds.
Rect FdSquareRoi(const Rect& bounds, const Rect& box);

// The square that a box was before a border of `area` cut it: the shorter side grows towards the nearer border. The
// result may stick out of `area`; `image` is what tells which border is nearer.
Rect RestoreCutSquare(Rect box, const Rect& area, Size image);

}  // namespace zel::facedetect
