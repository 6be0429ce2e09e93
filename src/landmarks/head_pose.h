// The head's angles from its fitted points.
#pragma once

#include "common/geometry.h"
#include "landmarks/face_record.h"

namespace zel::landmarks {

// Sets the roll, the pitch and, unless the face is a profile, the yaw, all to whole degrees. Points that no view of
// a head explains give 0.
void FfdEstimatePose(FfdWorkState& work, Size imageSize);

}  // namespace zel::landmarks
