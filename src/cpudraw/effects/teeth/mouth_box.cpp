/*
 * Measures an upright box, centred on the centroid of the outer lips, that just holds them once
 * the mouth is turned level. MeasureMouth takes the angle from the frame's landmarks, reduces them
 * to the working scale, turns them back by that angle about the centroid, and shifts them into the
 * box. The stored angle and centre let later steps find the box in the frame again.
 */
#include "cpudraw/effects/teeth/mouth_box.h"

#include <algorithm>
#include <cstdlib>

#include "common/fixed_point.h"
#include "common/trigonometry.h"
#include "cpudraw/effects/working_scale.h"
#include "cpudraw/imaging/resample.h"
#include "cpudraw/imaging/views.h"

namespace zel::cpudraw {
namespace {

// A corner alone is too unsteady: each is averaged with its two neighbours.
int32_t MouthAngle(const FacePoints& points) {
    const auto mean = [&points](int corner, int upper, int lower) {
        const Point sum = points[corner] + points[upper] + points[lower];
        return Point{sum.x / 3, sum.y / 3};
    };
    const Point left = mean(kMouthLeft, kUpperLipLeft, kLowerLipLeft);
    const Point right = mean(kMouthRight, kUpperLipRight, kLowerLipRight);
    return PointDistanceAngle(left, right).angle;
}

Point LipCentroid(const FacePoints& points) {
    constexpr int32_t kRounding = 7;
    Point sum = {kRounding, kRounding};
    for (const Point point : kOuterLips.In(points)) sum = sum + point;
    return {sum.x / kOuterLips.count, sum.y / kOuterLips.count};
}

// Keeps 10 bits of fraction through the division so that the result can be rounded: 8 at scale 3
// becomes 2730 / 1024, which gives 3.
Point ToWorkingScale(Point point, int32_t scale) {
    return {RoundShiftAway(point.x * 1024 / scale, 10), RoundShiftAway(point.y * 1024 / scale, 10)};
}

Point TurnAbout(Point point, Point centre, int32_t degrees) {
    const Point offset = point - centre;
    const double cosine = CosF64(degrees);
    const double sine = SinF64(degrees);
    return {SaturatingCast(cosine * offset.x - sine * offset.y + centre.x),
            SaturatingCast(sine * offset.x + cosine * offset.y + centre.y)};
}

bool FitsFrame(const MouthBox& box, Point centreInFrame, Size frame) {
    const Size turned = RotatedSize(box.angle, Enlarged(Rect::Of(box.size), box.scale).size());
    return LiesInside(Rect::At(centreInFrame - Rect::Of(turned).centre(), turned), frame);
}

}  // namespace

Result<MouthBox> MeasureMouth(const FacePoints& points, Size frame) {
    MouthBox box = {.scale = WorkingScale(frame), .angle = MouthAngle(points), .points = points};
    for (Point& point : box.points) point = ToWorkingScale(point, box.scale);
    box.centre = LipCentroid(box.points);
    for (Point& point : box.points) point = TurnAbout(point, box.centre, -box.angle) - box.centre;

    Point reach;
    for (const Point point : kOuterLips.In(box.points)) {
        reach = {std::max(reach.x, std::abs(point.x)), std::max(reach.y, std::abs(point.y))};
    }
    // The farthest outer-lip point on either side sets the reach, so a reach of 40 by 15 gives a
    // box of 81 by 31 with the centroid at (40, 15).
    box.size = {2 * reach.x + 1, 2 * reach.y + 1};
    for (Point& point : box.points) point = point + reach;

    // FitsFrame works in frame pixels, so the centroid is taken again from the landmarks before
    // their reduction.
    if (!FitsFrame(box, LipCentroid(points), frame)) return ZEL_NO_CORRECTION;
    return box;
}

}  // namespace zel::cpudraw
