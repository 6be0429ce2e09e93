// When the responses around a window make a face.
#pragma once

#include <cstdint>

#include "facedetect/context.h"
#include "facedetect/faces/responses.h"

namespace zel::facedetect {

// A small image offers fewer windows on each face, so their sum is raised.
int32_t WeighForImageSize(int32_t sum, Size workSize);

// The sum that a face of this side needs. In a still it rises as the roll leaves the image's upright direction.
int32_t AcceptanceThreshold(const FdContext& context, int32_t side, int32_t roll);

// FdAddFace for the best of the responses, counted against the face limit.
ZelStatus AddScanHit(FdContext& context, const FrameSet& frame, const Responses& responses, Pose pose,
                     PoseClass poseClass);

}  // namespace zel::facedetect
