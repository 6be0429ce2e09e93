// Turns a face's tracked box into a steady rectangle, and predicts the next box.
#pragma once

#include <cstdint>

#include "facedetect/faces/face.h"

namespace zel::facedetect {

// Once for each frame, in image pixels. Small movements are averaged away and large ones followed at once, the more
// gently the higher `rectSmoothing` is.
void StabiliseFace(FdFace& face, Size image, int32_t rectSmoothing);

}  // namespace zel::facedetect
