// A second opinion on the eyes, from another model.
#pragma once

#include <cstdint>

#include "facedetect/eyes/eye_votes.h"
#include "facedetect/faces/face.h"

namespace zel::facedetect {

// The confidence in one eye box of the crop that `windows` looks at: kConfidenceFailed, or 0 and up.
int32_t FdConfirmEye(WindowContext windows, const Rect& box, bool video);

// Confirms both boxes and sets the face's three eye confidences from these and earlier verdicts.
void ConfirmEyes(const WindowContext& windows, const EyeBoxes& boxes, bool video, FdFace& face);

}  // namespace zel::facedetect
