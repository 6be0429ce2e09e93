// Locates the two eyes of one face.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

// Searches `area` of the image, turned upright by the face's roll, and sets the face's eyes, roll and eye distance.
// Without memory for the search the face stays as it is.
void FdLocateEyes(FdContext& context, FdFace& face, const Rect& area);

}  // namespace zel::facedetect
