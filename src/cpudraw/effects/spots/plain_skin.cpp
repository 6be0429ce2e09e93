#include "cpudraw/effects/spots/plain_skin.h"

#include <algorithm>

#include "cpudraw/effects/triangle_mesh.h"

namespace zel::cpudraw {
namespace {

// The points that are constructed from the landmarks.
enum : uint8_t {
    kLeftForehead = kFacePointCount,
    kRightForehead,
    kFaceCentre,
    kLeftNostrilFar,
    kRightNostrilFar,
    kPointCount
};
using Points = std::array<Point, kPointCount>;
using Group = std::span<const uint8_t>;

constexpr uint8_t kContour[] = {
    47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, kLeftForehead, kRightForehead};
constexpr uint8_t kLeftEyeGroup[] = {12, 13, 14, 15, 16, 17};
constexpr uint8_t kRightEyeGroup[] = {18, 19, 20, 21, 22, 23};
constexpr uint8_t kMouthGroup[] = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};
constexpr uint8_t kLeftNostrilGroup[] = {kNoseBase, kLeftNostril, kNoseBaseLeft, kLeftNostrilFar};
constexpr uint8_t kRightNostrilGroup[] = {kNoseBaseRight, kRightNostril, kNoseBase, kRightNostrilFar};

// Features grow to take in their lashes and shadows, and the contour shrinks away from the hair.
struct Growth {
    Group group;
    double factor;
};
constexpr Growth kGrowths[] = {{kLeftEyeGroup, 1.99}, {kRightEyeGroup, 1.99},   {kMouthGroup, 1.1},
                               {kContour, 0.95},      {kLeftNostrilGroup, 1.2}, {kRightNostrilGroup, 1.2}};

// clang-format off
constexpr Triangle kLeftEyeMesh[] = {{14, 15, 16}, {14, 16, 17}, {14, 17, 13}, {13, 17, 12}};
constexpr Triangle kRightEyeMesh[] = {{23, 18, 19}, {23, 19, 20}, {23, 20, 22}, {22, 20, 21}};
constexpr Triangle kMouthMesh[] = {{43, 32, 33}, {42, 43, 33}, {42, 33, 34}, {41, 42, 34}, {41, 34, 35},
                                   {40, 41, 35}, {40, 35, 36}, {39, 40, 36}, {39, 36, 37}, {38, 39, 37}};
constexpr Triangle kLeftBrowMesh[] = {{0, 1, 5}, {5, 1, 2}, {2, 5, 4}, {4, 2, 3}};
constexpr Triangle kRightBrowMesh[] = {{9, 10, 8}, {10, 8, 11}, {8, 11, 7}, {11, 7, 6}};
constexpr Triangle kLeftNostrilMesh[] = {{31, 30, kLeftNostrilFar}, {kLeftNostrilFar, 30, 29}};
constexpr Triangle kRightNostrilMesh[] = {{29, 28, kRightNostrilFar}, {kRightNostrilFar, 28, 27}};
// clang-format on

// Each is drawn by itself, since a mesh fills the gaps along its rows.
constexpr std::span<const Triangle> kFeatures[] = {kLeftEyeMesh,   kRightEyeMesh,    kMouthMesh,       kLeftBrowMesh,
                                                   kRightBrowMesh, kLeftNostrilMesh, kRightNostrilMesh};

constexpr auto kFaceFan = [] {
    std::array<Triangle, std::size(kContour)> fan{};
    for (size_t i = 0; i < fan.size(); ++i) fan[i] = {kFaceCentre, kContour[i], kContour[(i + 1) % fan.size()]};
    return fan;
}();

Point MeanOf(const Points& points, Group group) {
    Point sum;
    for (const uint8_t index : group) sum = sum + points[index];
    const auto count = static_cast<int32_t>(group.size());
    return {sum.x / count, sum.y / count};
}

void ScaleAboutMean(Points& points, const Growth& growth) {
    const Point mean = MeanOf(points, growth.group);
    for (const uint8_t index : growth.group) {
        const Point offset = points[index] - mean;
        points[index] = {static_cast<int32_t>(mean.x + offset.x * growth.factor),
                         static_cast<int32_t>(mean.y + offset.y * growth.factor)};
    }
}

// Beyond `through`, `lengths` times as far as that is from `from`, but inside the mask.
Point Extrapolate(Point from, Point through, int32_t lengths, Size mask) {
    return {std::clamp(through.x + lengths * (through.x - from.x), 0, mask.width - 1),
            std::clamp(through.y + lengths * (through.y - from.y), 0, mask.height - 1)};
}

// The nostril mirrored in an end of the nose's base: in its middle if the nostril lies beyond that, else in its side.
Point FarSideOfNostril(Point nostril, Point side, Point middle, Size mask) {
    const Point base = middle - side;
    const Point offset = nostril - side;
    const int64_t along = int64_t{offset.x} * base.x + int64_t{offset.y} * base.y;
    const bool beyondMiddle = middle != side && along >= SquaredDistance(middle, side);
    return Extrapolate(nostril, beyondMiddle ? middle : side, 1, mask);
}

Points ConstructPoints(const FacePoints& landmarks, Size mask) {
    constexpr int32_t kForeheadSteps = 4;
    Points points;
    std::ranges::copy(landmarks, points.begin());
    points[kLeftForehead] = Extrapolate(points[kLeftEar], points[kLeftTemple], kForeheadSteps, mask);
    points[kRightForehead] = Extrapolate(points[kRightEar], points[kRightTemple], kForeheadSteps, mask);
    points[kFaceCentre] = MeanOf(points, kContour);
    points[kLeftNostrilFar] = FarSideOfNostril(points[kLeftNostril], points[kNoseBaseLeft], points[kNoseBase], mask);
    points[kRightNostrilFar] = FarSideOfNostril(points[kRightNostril], points[kNoseBaseRight], points[kNoseBase], mask);
    for (const Growth& growth : kGrowths) ScaleAboutMean(points, growth);
    return points;
}

}  // namespace

void DrawPlainSkin(const FacePoints& landmarks, Plane<uint8_t> mask) {
    const Points points = ConstructPoints(landmarks, mask.size());
    FillPlane(mask, 0);
    FillTriangleList(kFaceFan, points, 255, mask);
    for (const std::span<const Triangle> feature : kFeatures) FillTriangleList(feature, points, 0, mask);
}

}  // namespace zel::cpudraw
