// The decisions of a fit that look at earlier frames: how the face is turned, and whether its points can be kept,
// must be refined or must start again.
#pragma once

#include <cstdint>

#include "landmarks/face_record.h"

namespace zel::landmarks {

// The family of tables that a face is fitted with.
enum class View { kFrontal, kSemiProfile, kProfile };

// Sets the yaw that the fit goes by and, when tracking, the pose class.
View FfdChoosePoseClass(FfdFaceRecord& record, bool tracking);

// The motion in pixels, along each axis, up to which a face counts as standing still.
Point MotionThresholds(const FfdFaceRecord& record, View view, Size imageSize, int32_t smoothingPercent);

// Whether the last fit was good, the points have caught up with it, and the face has not moved since.
bool CanKeepPoints(const FfdFaceRecord& record, View view, Point thresholds);

// Whether the fitted points have lost the face that the caller reports. Takes the roll from the fitted eyes.
bool HasLostFace(FfdFaceRecord& record, View view, int32_t imageWidth);

// Chooses anew for a face that starts again, by the fitted yaw if that can be trusted.
View ChoosePoseForRestart(FfdFaceRecord& record, View view);

}  // namespace zel::landmarks
