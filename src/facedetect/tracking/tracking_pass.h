// Finds the faces of the last frame again, each in a small upright crop around its place.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

// A face of `held` that is found gets a new record in the context's list. One that is not stays in `held` if the mode
// or the caller's options keep missed faces, and is removed otherwise. True when the progress callback cancelled.
bool TrackHeldFaces(FdContext& context, FaceList& held);

}  // namespace zel::facedetect
