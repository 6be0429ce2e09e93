// What follows from a face's two eyes: its roll, its size and its box.
#pragma once

#include "facedetect/faces/face.h"

namespace zel::facedetect {

// Sets the roll and the eye distance of a frontal face from its eye points.
void FdRollFromEyes(FdFace& face);

// The same in video: while the measurements agree with the track they are averaged with the last ones, and with
// `commit` the results join those.
void FdRollFromTrackedEyes(FdFace& face, bool commit);

// The square of twice the eye distance whose centre lies half that distance below the eyes, cut at the image's border.
// `otherwise` unless the face is frontal and has both eyes.
Rect FdTransformRect(const FdFace& face, const Rect& otherwise, Size image);

}  // namespace zel::facedetect
