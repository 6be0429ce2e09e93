/*
 * Maps angles onto the rolls of kAngleRing and onto pose classes, and a pose class onto its
 * classifier. The functions share no state; those for half faces rest on the order of the halves,
 * in PoseClass and in a clockwise table.
 */
#include "facedetect/pose.h"

#include <algorithm>
#include <cstdlib>

#include "common/trigonometry.h"
#include "facedetect/image/resample.h"

namespace zel::facedetect {

std::optional<RingNeighbours> NeighbouringRolls(int32_t roll) {
    constexpr size_t kCount = kAngleRing.size();
    const size_t index = std::ranges::find(kAngleRing, roll) - kAngleRing.begin();
    if (index == kCount) return std::nullopt;
    // The ring closes on itself: roll 0 has the neighbours -30 and 30.
    return RingNeighbours{kAngleRing[(index + kCount - 1) % kCount], kAngleRing[(index + 1) % kCount]};
}

int32_t FdSnapRoll(int32_t angle, int32_t offset) {
    const int32_t sum = WrapDegrees(angle) + WrapDegrees(offset);
    // Doubling the distance leaves the penalty of 1 to break ties only: a sum of 15 costs 30 at
    // roll 0 and 31 at roll 30, so 0 wins.
    return std::ranges::min(kAngleRing, {}, [sum](int32_t roll) {
        return 2 * std::abs(WrapDegrees(sum - roll)) + (IsRightAngle(roll) ? 0 : 1);
    });
}

PoseClass PoseClassOfYaw(int32_t yaw) {
    switch (yaw) {
        case 0:
            return PoseClass::kFrontal;
        case 45:
            return PoseClass::kYawPlus45;
        case -45:
            return PoseClass::kYawMinus45;
        case 90:
            return PoseClass::kYawPlus90;
        case -90:
            return PoseClass::kYawMinus90;
        default:
            return PoseClass::kNone;
    }
}

WindowClassifier ClassifierOf(PoseClass poseClass) {
    if (!IsHalfFace(poseClass)) return FdClassifyWindow;
    return kHalfWindowClassifiers[static_cast<size_t>(poseClass) - static_cast<size_t>(PoseClass::kLeftHalf)];
}

PoseClass HalfOfUprightFace(PoseClass windowHalf, int32_t roll) {
    using enum PoseClass;
    constexpr std::array kClockwise = {kLeftHalf, kTopHalf, kRightHalf, kBottomHalf};
    const ptrdiff_t onScreen = std::ranges::find(kClockwise, windowHalf) - kClockwise.begin();
    // Each quarter turn of roll goes one step back: the top of the window (1) at roll 90 gives (1
    // + 4 - 1) % 4 = 0, the left half.
    return kClockwise[(onScreen + 4 - NearestRightAngle(roll) / 90) % 4];
}

}  // namespace zel::facedetect
