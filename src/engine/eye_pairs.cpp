#include "engine/eye_pairs.h"

#include <cmath>

#include "common/fixed_point.h"

namespace zel::engine {
namespace {

constexpr int kEyeCentreBits = 10;
constexpr int32_t kHalfBoxPercentOfEyeDistance = 35;
constexpr int32_t kHalfBoxesPerFaceWidth = 6;

// A still's box is this many times smaller, and set in by these shares of its new side.
constexpr double kStillShrink = 1.369;
struct Inset {
    double x, y;
};
constexpr Inset kStillInsets[] = {{0.223, 0.283}, {0.158, 0.287}};

bool IsFound(Point eye) {
    return eye.x != 0 && eye.y != 0;
}

Point ToPixels(Point fine) {
    return {RoundShift(fine.x, kEyeCentreBits), RoundShift(fine.y, kEyeCentreBits)};
}

int32_t HalfBoxSide(const FdFaceResult& result) {
    if (!IsFound(result.eyeCentre1) || !IsFound(result.eyeCentre2)) return result.rect.width / kHalfBoxesPerFaceWidth;
    const int64_t squaredDistance = SquaredDistance({}, ToPixels(result.eyeCentre1 - result.eyeCentre2));
    return static_cast<int32_t>(std::sqrt(static_cast<double>(squaredDistance)) * kHalfBoxPercentOfEyeDistance / 100);
}

Rect TightenForStill(const Rect& box, Inset inset) {
    const auto side = static_cast<int32_t>(box.width / kStillShrink);
    return {box.x + static_cast<int32_t>(side * inset.x), box.y + static_cast<int32_t>(side * inset.y), side, side};
}

std::array<Rect, 2> EyeBoxes(const FdFaceResult& result, bool still) {
    const Point centres[] = {result.eyeCentre1, result.eyeCentre2};
    std::array<Rect, 2> boxes;
    if (!IsFound(centres[0]) && !IsFound(centres[1])) return boxes;
    for (size_t eye = 0; eye < boxes.size(); ++eye) {
        const int32_t halfSide = IsFound(centres[eye]) ? HalfBoxSide(result) : 0;
        boxes[eye] = Rect::At(ToPixels(centres[eye]), {}).GrownBy(halfSide, halfSide);
        if (still) boxes[eye] = TightenForStill(boxes[eye], kStillInsets[eye]);
    }
    return boxes;
}

}  // namespace

Faces EyePairsToFaces(std::span<const FdFaceResult> results, bool still) {
    Faces faces;
    for (const FdFaceResult& result : results) {
        faces.push_back({.id = result.id,
                         .rect = result.rect,
                         .eyes = EyeBoxes(result, still),
                         .yaw = result.yaw,
                         .roll = result.roll});
    }
    return faces;
}

}  // namespace zel::engine
