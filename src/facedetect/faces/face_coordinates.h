// Moves the faces between resolutions, and finds the region around them.
#pragma once

#include "facedetect/faces/face.h"

namespace zel::facedetect {

// From working to image pixels, and back.
void FdRescaleFaces(FaceList& faces, int shift);
void FdRescaleTrackRoi(FaceList& faces, int shift, Size workSize);

// Carries the faces over to images of another size. Their smoothing starts afresh.
void ResizeFaces(FaceList& faces, Size oldWorkSize, Size newWorkSize);

// The even rectangle that holds about three times the size of every face, where it is or, if `predicted`, where it is
// heading. The whole image without faces.
Rect RegionAroundFaces(const FaceList& faces, Size workSize, bool predicted);

}  // namespace zel::facedetect
