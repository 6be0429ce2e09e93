/*
 * Gathers the measurements of one face that both contour fitters work from. ComputeSlimmingFrame
 * takes the angle of the eye line, turns the eyes by its opposite to measure the reach, and lays a
 * rotated quad around the face. For stills it adds the mouth's box and the yaw from the landmarks.
 * Covers later tests nodes against the image and that quad, relying on the corner order that
 * FaceQuad produces.
 */
#include "cpuengine/slimming/slimming_frame.h"

#include <algorithm>
#include <cmath>

#include "common/face_geometry.h"
#include "cpuengine/rotation.h"

namespace zel::cpuengine {
namespace {

constexpr size_t kMinMouthPoints = 4;

int32_t Distance(Point from, Point to) {
    return static_cast<int32_t>(IntSqrt(SquaredDistance(from, to)));
}

Rect MouthBox(const FacePoints& points, const Rotation& toUpright) {
    StaticVector<Point, kOuterLips.count> present;
    for (const Point point : kOuterLips.In(points)) {
        if (IsPresent(point)) present.push_back(toUpright.Apply(point));
    }
    // Too few lips to trust a box: the empty one makes the contour spare nothing.
    if (present.size() < kMinMouthPoints) return {};
    const Rect box = BoundingBox(present);
    return {box.x, box.y, box.width + 1, box.height + 1};
}

// As the head turns, the far side of the jaw closes in on the mouth: the ratio of the two sides is taken as a cosine.
int32_t EstimateYaw(const FacePoints& points) {
    const auto gap = [&](LandmarkIndex mouth, LandmarkIndex jaw) -> double {
        return std::sqrt(static_cast<float>(SquaredDistance(points[mouth], points[jaw])));
    };
    // Gaps of 40 and 50 have the ratio 0.8, and the loop stops at 36, the last whole degree whose
    // cosine is not below it.
    const auto [narrow, wide] = std::minmax({gap(kMouthLeft, kLeftJawUpper), gap(kMouthRight, kRightJawUpper)});
    if (wide == 0) return 0;
    int32_t yaw = 0;
    while (yaw < 90 && CosF64(yaw + 1) >= narrow / wide) ++yaw;
    return yaw;
}

// Four eye distances wide, whatever the size of the face's rectangle.
std::array<Point, 4> FaceQuad(const Rect& face, int32_t eyeDistance, int32_t angle) {
    // A face of 200 by 200 with an eye distance of 100 grows by 100 on each side, to 400 by 400. A
    // face wider than four eye distances gets a negative growth and is narrowed.
    const Rect room = face.GrownBy((4 * eyeDistance - face.width) / 2, (5 * eyeDistance - face.height) / 3);
    const int32_t right = room.right() - 1;
    const int32_t bottom = room.bottom() - 1;
    const Rotation rotation(face.centre(), angle);
    return {rotation.Apply({room.x, room.y}), rotation.Apply({right, room.y}), rotation.Apply({right, bottom}),
            rotation.Apply({room.x, bottom})};
}

}  // namespace

bool SlimmingFrame::Covers(double x, double y) const {
    if (x < 0 || y < 0 || x >= imageSize.width || y >= imageSize.height) return false;
    for (size_t i = 0; i < quad.size(); ++i) {
        const Point from = quad[i];
        const Point edge = quad[(i + 1) % quad.size()] - from;
        // For corners in clockwise order, with y pointing down, a point inside has the smaller
        // left-hand product at every edge. Equality means on the edge, which counts as outside, so
        // a quad shrunk to a point covers nothing.
        if (edge.y * (x - from.x) >= edge.x * (y - from.y)) return false;
    }
    return true;
}

SlimmingFrame ComputeSlimmingFrame(const CorrectionFace& face, Size imageSize, Mode mode) {
    SlimmingFrame frame{.imageSize = imageSize,
                        .centre = face.rect.centre(),
                        .angle = EyeLineAngle(face),
                        .eyes = {face.eyes[0].centre(), face.eyes[1].centre()}};
    const Rotation toUpright(frame.centre, -frame.angle);
    frame.faceReach = 7 * Distance(toUpright.Apply(frame.eyes[0]), toUpright.Apply(frame.eyes[1])) / 5;
    frame.quad = FaceQuad(face.rect, Distance(frame.eyes[0], frame.eyes[1]), frame.angle);
    // In video both fields keep their defaults, so the mouth is not spared there.
    if (mode == Mode::kStill) {
        frame.mouth = MouthBox(face.points, toUpright);
        frame.yaw = EstimateYaw(face.points);
    }
    return frame;
}

}  // namespace zel::cpuengine
