// The search for faces of which only one half can be seen.
#pragma once

#include <cstdint>
#include <span>

#include "facedetect/context.h"

namespace zel::facedetect {

// Runs the four half-window classifiers at the scale of `windows`, along the borders of `region` or all over it, as
// the mode says. Does nothing for small windows or when the mode asks for neither.
void ScanForHalfFaces(FdContext& context, const FrameSet& frame, WindowContext windows, const Rect& region,
                      int32_t gridStep, std::span<const Pose> poses);

}  // namespace zel::facedetect
