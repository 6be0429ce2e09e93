// The poses at which faces are searched.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "facedetect/cascade/window_classifiers.h"

namespace zel::facedetect {

// Degrees. The yaw is 0, +-45 or +-90.
struct Pose {
    int32_t roll = 0;
    int32_t yaw = 0;

    friend constexpr bool operator==(Pose, Pose) = default;
};

// The rolls that have a model, in their order on the circle.
inline constexpr std::array<int32_t, 16> kAngleRing = {0,   30,   45,   60,   90,  120, 135, 150,
                                                       180, -150, -135, -120, -90, -60, -45, -30};

struct RingNeighbours {
    int32_t previous;
    int32_t next;
};

// Nothing for a roll that is not in the ring.
std::optional<RingNeighbours> NeighbouringRolls(int32_t roll);

// The supported roll nearest to the sum; of two equally near, the right angle.
int32_t FdSnapRoll(int32_t angle, int32_t offset = 0);

// 0, 90, -90 or 180 for a roll of -179 to 180.
constexpr int32_t NearestRightAngle(int32_t roll) {
    if (roll < -135 || roll > 135) return 180;
    return roll < -45 ? -90 : roll > 45 ? 90 : 0;
}

// How a face was seen, which decides the classifier that searches for it again.
enum class PoseClass : uint8_t {
    kNone,
    kFrontal,
    kYawPlus45,
    kYawMinus45,
    kYawPlus90,
    kYawMinus90,
    // Only this half of the upright face is in view. In the order of kHalfWindowClassifiers.
    kLeftHalf,
    kRightHalf,
    kTopHalf,
    kBottomHalf,
};

constexpr bool IsHalfFace(PoseClass poseClass) {
    return poseClass >= PoseClass::kLeftHalf;
}

PoseClass PoseClassOfYaw(int32_t yaw);

WindowClassifier ClassifierOf(PoseClass poseClass);

// The half of a face at `roll` that fills the given half of its window on the screen.
PoseClass HalfOfUprightFace(PoseClass windowHalf, int32_t roll);

}  // namespace zel::facedetect
