#include "facedetect/eyes/eye_geometry.h"

#include <cstdlib>

#include "facedetect/boxes.h"
#include "facedetect/image/sine.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kMaxRollFromDetection = 30;
// A measurement agrees with the track within these degrees and this Q10 ratio of areas.
constexpr int32_t kMaxRollChange = 5;
constexpr int32_t kLeastAreaRatio = 973;
constexpr int32_t kLeastToAverage = 3;

DistanceAngle MeasureEyeLine(const FdFace& face) {
    if (!face.hasBothEyes() || face.eyes[0].pixel == face.eyes[1].pixel) return {0, face.angle};

    // Measured in the first octant and unfolded: the arcsine cannot tell apart the last degrees before a right angle,
    // and that is where the eyes of most faces lie.
    const Point line = face.eyes[1].pixel - face.eyes[0].pixel;
    const Size legs{std::abs(line.x), std::abs(line.y)};
    auto [distance, angle] = PointDistanceAngle({}, {legs.longerSide(), legs.shorterSide()});
    if (legs.height > legs.width) angle = 90 - angle;
    if (line.x < 0) angle = 180 - angle;
    return {distance, WrapDegrees(line.y < 0 ? -angle : angle)};
}

bool AgreesWithTrack(const FdFace& face, DistanceAngle line) {
    if (std::abs(WrapDegrees(line.angle - face.roll)) > kMaxRollChange) return false;
    const int64_t boxArea = face.outRect.area();
    const int64_t eyeArea = 4 * int64_t{line.distance} * line.distance;
    return std::min(boxArea, eyeArea) >= RoundShift(std::max(boxArea, eyeArea) * kLeastAreaRatio, 10);
}

int32_t RoundedMean(int64_t sum, int32_t count) {
    return static_cast<int32_t>(RoundShift(sum * kOneQ10 / count, 10));
}

}  // namespace

void FdRollFromEyes(FdFace& face) {
    if (face.yaw != 0) return;
    const DistanceAngle line = MeasureEyeLine(face);
    face.eyeDistance = line.distance;
    face.roll = std::abs(WrapDegrees(line.angle - face.angle)) <= kMaxRollFromDetection ? line.angle : face.angle;
}

void FdRollFromTrackedEyes(FdFace& face, bool commit) {
    const DistanceAngle line = MeasureEyeLine(face);
    if (!face.hasBothEyes() || !AgreesWithTrack(face, line)) {
        face.rollRing.Clear();
        face.distanceRing.Clear();
    }
    FdRollFromEyes(face);

    if (face.rollRing.size() >= kLeastToAverage) {
        // Each roll is taken on the new one's side of 180 degrees.
        int32_t sum = line.angle;
        for (const int32_t roll : face.rollRing) sum += line.angle + WrapDegrees(roll - line.angle);
        face.roll = WrapDegrees(RoundedMean(sum, face.rollRing.size() + 1));
    }
    if (face.distanceRing.size() >= kLeastToAverage) {
        int32_t sum = line.distance;
        for (const int32_t distance : face.distanceRing) sum += distance;
        face.eyeDistance = RoundedMean(sum, face.distanceRing.size() + 1);
    }
    if (commit) {
        face.rollRing.Push(face.roll);
        face.distanceRing.Push(face.eyeDistance);
    }
}

Rect FdTransformRect(const FdFace& face, const Rect& otherwise, Size image) {
    const int32_t distance = face.eyeDistance;
    if (face.yaw != 0 || !face.hasBothEyes() || distance == 0) return otherwise;

    const Point down = Point{RoundShift(FdCos(face.roll + 90), 6), RoundShift(FdSin(face.roll + 90), 6)} * distance;
    const Point eyeSum = face.eyeCentre1 + face.eyeCentre2;
    const Point centre = ToWholePixels({eyeSum.x / 2 + down.x / 2, eyeSum.y / 2 + down.y / 2});
    return Intersection(Square(centre - Point{distance, distance}, 2 * distance), Rect::Of(image));
}

}  // namespace zel::facedetect
