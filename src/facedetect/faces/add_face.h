// Turns a detection into a face record.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

struct Detection {
    Rect box;  // Working pixels.
    Pose pose;
    PoseClass poseClass = PoseClass::kNone;  // None: as the yaw says. With a class the box may stick out of the image.
    int32_t score = 0;
    int32_t responses = 0;
    bool fromTracking = false;
};

// Appends a face that was found in `frame` to the list. ZEL_INVALID_ARG when it lies outside the image, ZEL_NOT_FOUND
// when it fails the second look.
ZelStatus FdAddFace(FdContext& context, const FrameSet& frame, const Detection& detection);

}  // namespace zel::facedetect
