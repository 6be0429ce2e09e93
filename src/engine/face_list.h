// The faces of a frame inside the engine, and their way in from and out to the caller's records.
#pragma once

#include "common/correction_params.h"
#include "common/static_vector.h"
#include "engine/frame_geometry.h"
#include "zel/zel.h"

namespace zel::engine {

using Faces = StaticVector<CorrectionFace, kMaxFaces>;

Faces ScaleFaces(Faces faces, const Scale& scale);

// What ProcessImage was told about a frame's faces.
struct GivenFaces {
    bool final = false;  // Else they are hints, and the detector has the last word.
    Faces faces;         // In the frame's pixels.
};

// A count that is not negative, and an array if it is positive.
bool IsWellFormed(const ZelFaceList& list);

// Whether it settles the frame's faces, as an empty list does too.
bool IsFinal(const ZelFaceList& list);

// `list` may be null. Faces without an area, or far larger than the frame or far from it, are left out.
GivenFaces ReadFaceList(const ZelFaceList* list, Size frame);

// As many as the list has records for; its count and flags stay.
void CopyFacesOut(const Faces& faces, const ZelFaceList& list);

}  // namespace zel::engine
