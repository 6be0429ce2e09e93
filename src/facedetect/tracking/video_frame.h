// The work on one frame of a video.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

// Tracks the known faces, scans a share of the image for new ones, keeps the missed ones, and refines and reports them
// all. A cancelled call stops searching but still finishes the faces at hand; it loses none.
ZelStatus FdProcessFrame(FdContext& context);

}  // namespace zel::facedetect
