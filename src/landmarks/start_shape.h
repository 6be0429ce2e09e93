// The shape that a fit starts from, placed in the image by the face's eyes or its rectangle.
// Each function needs a record that has a work state, and sets its points, roll, pose class and visibility.
#pragma once

#include "landmarks/face_record.h"
#include "landmarks/model.h"

namespace zel::landmarks {

// Clears the work state. Gives kFfdRoughFit without usable eyes, else ZEL_OK.
ZelStatus FfdInitShape(FfdFaceRecord& record, const StartModel& model, bool reduced);

// Starts again from the eyes and the mouth that were just fitted.
void FfdReinitFromFit(FfdFaceRecord& record, const StartModel& model);

// These two take the side to which the face is turned from the record's yaw.
void FfdInitShapeSemiProfile(FfdFaceRecord& record, const CoarseModel& model, bool tracking);
void FfdInitShapeProfile(FfdFaceRecord& record, const CoarseModel& model);

// A profile set in the places of its points, with the hidden and the derived ones filled in.
Shape WholeProfileShape(const CoarseModel& model, PoseClass pose);

// The class of a face of this yaw that is known to be turned.
constexpr PoseClass SemiProfileClass(int32_t yaw) {
    return yaw > 0 ? PoseClass::kSemiProfileLeft : PoseClass::kSemiProfileRight;
}

inline constexpr int32_t kMinProfileYaw = 46;

constexpr PoseClass ProfileClass(int32_t yaw) {
    return yaw >= kMinProfileYaw ? PoseClass::kProfileLeft : PoseClass::kProfileRight;
}

// Sets the pose class and which points it shows.
void SetPoseClass(FfdWorkState& work, PoseClass pose);

}  // namespace zel::landmarks
