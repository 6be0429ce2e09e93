/*
 * Computes the window of a labelled face from its eyes and, if it has points, its mouth. The eyes
 * give a first size and roll, which are then drawn towards those of the line from eyes to mouth,
 * more strongly as the yaw grows.
 */
#include "corpus/face_window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corpus {
namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;
constexpr int kFirstOuterLip = 32;
constexpr int kOuterLipCount = 12;
constexpr float kMouthDrop = 1.1f;   // From the eyes to the mouth, in frontal eye distances.
constexpr float kProfileSlant = 11;  // Degrees by which the mouth of a profile lies ahead of the eyes.

PointF MouthCentre(const Face& face) {
    PointF centre;
    for (int i = kFirstOuterLip; i < kFirstOuterLip + kOuterLipCount; ++i) {
        centre.x += face.points[i].x / kOuterLipCount;
        centre.y += face.points[i].y / kOuterLipCount;
    }
    return centre;
}

}  // namespace

FaceWindow WindowOf(const Face& face) {
    const auto [left, right] = face.eyes;
    const PointF middle{(left.x + right.x) / 2, (left.y + right.y) / 2};
    const float yaw = face.yaw * kRadiansPerDegree;
    // Yaw shortens the visible eye distance by its cosine, which the division undoes. The floor of
    // 0.25 limits the correction to fourfold near profile.
    float side = 2 * std::hypot(right.x - left.x, right.y - left.y) / std::max(std::cos(yaw), 0.25f);
    float roll = std::atan2(right.y - left.y, right.x - left.x) / kRadiansPerDegree;

    if (!face.points.empty()) {
        const PointF mouth = MouthCentre(face);
        const PointF down{mouth.x - middle.x, mouth.y - middle.y};
        // The mouth's share is 0.2 up to 13 degrees of yaw, 0.5 at 25, and 1 from 45 on, where the
        // eyes no longer count.
        const float mouthShare = std::clamp((std::abs(face.yaw) - 5) / 40, 0.2f, 1.0f);
        side = std::lerp(side, 2 * std::hypot(down.x, down.y) / kMouthDrop, mouthShare);
        // The angle is 0 with the mouth straight below the eyes and grows as it moves left, hence
        // the minus before down.x.
        roll = std::lerp(roll, std::atan2(-down.x, down.y) / kRadiansPerDegree - kProfileSlant * std::sin(yaw),
                         mouthShare);
    }
    const float turn = roll * kRadiansPerDegree;
    return {{middle.x - side / 4 * std::sin(turn), middle.y + side / 4 * std::cos(turn)}, side, roll};
}

}  // namespace corpus
