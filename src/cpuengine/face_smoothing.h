// Takes the detector's jitter out of the faces of a video.
#pragma once

#include <span>

#include "common/correction_params.h"

namespace zel::cpuengine {

// Draws the rectangle and the eye boxes of each face a little towards those of the previous face with its id.
// A box that moved far is left alone: that is no jitter, and it must not lag.
void SmoothFaces(std::span<const CorrectionFace> previousFaces, std::span<CorrectionFace> faces);

}  // namespace zel::cpuengine
