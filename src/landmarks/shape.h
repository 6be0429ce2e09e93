// A face's points as the fit sees them, and the few measures that every step takes of them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/face_points.h"
#include "common/fixed_point.h"
#include "common/geometry.h"
#include "landmarks/landmarks.h"

namespace zel::landmarks {

// Coordinates are in Q10 pixels, of the image or of a crop, unless a comment says otherwise.
inline constexpr int kPixelBits = 10;
inline constexpr int32_t kPixel = 1 << kPixelBits;

inline constexpr int kRegressedCount = 62;  // The points before the derived ones.
inline constexpr int kInnerCount = 47;      // The points before the outline.
inline constexpr int kProfileCount = 35;
inline constexpr int kReducedCount = kFfdReducedPointCount;

using Shape = std::array<Point, kFfdPointCount>;

inline constexpr LandmarkRun kRegressed{0, kRegressedCount};
inline constexpr LandmarkRun kInner{0, kInnerCount};
inline constexpr LandmarkRun kBothEyes{kLeftEyeInner, 12};
inline constexpr LandmarkRun kNose{kNoseRoot, 8};
inline constexpr LandmarkRun kMouth{kMouthLeft, 15};
inline constexpr LandmarkRun kDerived{kLeftNoseSideUpper, 9};
inline constexpr LandmarkRun kLeftNoseSide{kLeftNoseSideUpper, 3};
inline constexpr LandmarkRun kRightNoseSide{kRightNoseSideUpper, 3};
inline constexpr LandmarkRun kInnerLips{kInnerUpperLipCentre, 3};
inline constexpr LandmarkRun kLeftEyeRing{71, 10};  // From the inner corner over the top.
inline constexpr LandmarkRun kRightEyeRing{81, 10};

// Which way the head is turned: left means that the nose points to the image's left, which is a positive yaw.
enum class PoseClass : uint32_t {
    kFrontal,
    kSemiProfileLeft,
    kSemiProfileRight,
    kProfileLeft,
    kProfileRight,
    kReduced,
};

constexpr bool IsSemiProfile(PoseClass pose) {
    return pose == PoseClass::kSemiProfileLeft || pose == PoseClass::kSemiProfileRight;
}
constexpr bool IsProfile(PoseClass pose) {
    return pose == PoseClass::kProfileLeft || pose == PoseClass::kProfileRight;
}
// Faces turned right are fitted as mirror images, with the tables of those turned left.
constexpr bool IsMirrored(PoseClass pose) {
    return pose == PoseClass::kSemiProfileRight || pose == PoseClass::kProfileRight;
}

// How many of a shape's first points make up the face.
constexpr int FittedCount(PoseClass pose) {
    return pose == PoseClass::kReduced ? kReducedCount : kRegressedCount;
}

// The points that a profile shows, in the order of the profile tables.
std::span<const uint8_t, kProfileCount> ProfilePoints(PoseClass pose);

// The landmark behind each point of the reduced set; these two numbers stand for the eye centres.
inline constexpr uint8_t kLeftEyeCentre = 71;
inline constexpr uint8_t kRightEyeCentre = 72;
inline constexpr std::array<uint8_t, kReducedCount> kReducedPoints = {
    0, 3, 4, 6, 8, 9, 12, 15, kLeftEyeCentre, 18, 21, kRightEyeCentre, 32, 34, 36, 38, 41, 45};
inline constexpr int kReducedLeftEye = 8;
inline constexpr int kReducedRightEye = 11;
// The brows, the eyes and the mouth of the reduced set.
inline constexpr std::array<LandmarkRun, 5> kReducedGroups = {{{0, 3}, {3, 3}, {6, 3}, {9, 3}, {12, 6}}};

// The regressed points that trade places in a mirror image.
inline constexpr std::array<std::array<uint8_t, 2>, 27> kMirrorPairs = {
    {{0, 6},   {1, 11},  {2, 10},  {3, 9},   {4, 8},   {5, 7},   {12, 18}, {13, 23}, {14, 22},
     {15, 21}, {16, 20}, {17, 19}, {27, 31}, {28, 30}, {32, 38}, {33, 37}, {34, 36}, {39, 43},
     {40, 42}, {44, 46}, {47, 61}, {48, 60}, {49, 59}, {50, 58}, {51, 57}, {52, 56}, {53, 55}}};

constexpr std::span<Point> PointsOf(Shape& shape, LandmarkRun run) {
    return std::span(shape).subspan(run.first, run.count);
}

constexpr Point RoundToPixel(Point point) {
    return {RoundShift(point.x, kPixelBits), RoundShift(point.y, kPixelBits)};
}

constexpr Point Q16ToQ10(Point point) {
    return {point.x >> 6, point.y >> 6};
}

// A point from wide arithmetic, kept so near that sums and differences of a few points cannot overflow.
constexpr Point LimitedPoint(int64_t x, int64_t y) {
    constexpr int64_t kLimit = 1 << 27;
    return {static_cast<int32_t>(std::clamp(x, -kLimit, kLimit)), static_cast<int32_t>(std::clamp(y, -kLimit, kLimit))};
}

inline int32_t Distance(Point a, Point b) {
    return static_cast<int32_t>(IntSqrt(SquaredDistance(a, b)));
}

// Truncated towards zero.
Point MeanOf(std::span<const Point> points);

// The centre of an eye's six points, in their own unit.
Point EyeCentre(std::span<const Point> eye);

// In whole pixels.
struct EyePair {
    Point left, right;

    constexpr bool complete() const { return left.x != 0 && left.y != 0 && right.x != 0 && right.y != 0; }
};

EyePair EyeCentres(const Shape& shape, PoseClass pose);

// Guesses the nose sides and the inner lips from the regressed points.
void DerivePoints(Shape& shape);

// Guesses both eye rings from the six points of each eye.
void DeriveEyeRings(Shape& shape);

// Gives every point that a profile hides a position, taken from the visible side.
void FfdCompleteProfile(PoseClass pose, Shape& shape);

}  // namespace zel::landmarks
