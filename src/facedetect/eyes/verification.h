// Gives each face a confidence, from a model that takes no part in finding it.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

// Judges the faces found in this call in `luma`, if the mode asks for it. The faces are in image pixels; none is
// removed.
void FdVerifyFaces(FdContext& context, Plane<const uint8_t> luma, const FdFrameStats& stats);

// Turns the verdicts into the confidence that is reported: in video, their mean while they are mostly good.
void SettleConfidence(FdFace& face, bool video);

}  // namespace zel::facedetect
