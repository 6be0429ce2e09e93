// The end of a video frame: settles which faces are reported and what is said about them.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

// Takes the faces in image pixels and leaves them in working pixels, a frame older and counted as missed until they are
// found again.
void FinishFaces(FdContext& context);

}  // namespace zel::facedetect
