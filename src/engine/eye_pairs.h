// Turns what the detector reports, a rectangle and two eye centres, into a face with a box about each eye.
#pragma once

#include <span>

#include "engine/face_list.h"
#include "facedetect/facedetect.h"

namespace zel::engine {

// In the detector's pixels, without landmarks. Stills get tighter boxes, since their irises are sought inside them.
Faces EyePairsToFaces(std::span<const FdFaceResult> results, bool still);

}  // namespace zel::engine
