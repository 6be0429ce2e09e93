// Settles between records that show the same face.
#pragma once

#include "facedetect/faces/face.h"
#include "facedetect/settings.h"

namespace zel::facedetect {

struct MergeOptions {
    bool onlyMark = false;             // The loser is marked instead of erased, so that `faces` can be walked.
    bool ignoreSlightOverlap = false;  // Neighbours that merely touch both stay.
};

// Pairs `face`, which may be in any list, with the other face of `faces` that it overlaps most. If the two show the
// same face the newer inherits the track; either way only one stays. Returns that one, or null if nothing overlaps.
FdFace* FdMergeFace(FaceList& faces, FdFace& face, const Settings& settings, MergeOptions options = {});

void EraseMarkedFaces(FaceList& faces);

// Of two faces whose reported rectangles overlap by a quarter, keeps the older or else the stronger.
void FdRemoveDuplicates(FaceList& faces);

}  // namespace zel::facedetect
