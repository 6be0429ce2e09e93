// The poses that a search goes through: all of them at each window of a still, one for each scan cycle of a video.
#pragma once

#include "common/allocator.h"
#include "facedetect/pose.h"
#include "facedetect/settings.h"

namespace zel::facedetect {

// The frontal poses of `rollList` (null: the mode's default) and the turned poses that the mode asks for.
Result<Buffer<Pose>> CreateRollSchedule(Allocator& heap, const Settings& settings, const int16_t* rollList);

}  // namespace zel::facedetect
