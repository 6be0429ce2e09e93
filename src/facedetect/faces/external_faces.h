// Takes in the faces that the caller already knows.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

// Gives each face of the chain a record, a tracked one where one matches, and keeps the recently seen of the other
// tracked faces, as far as the face limit allows.
ZelStatus ImportExternalFaces(FdContext& context, const FdExternalFace* chain);

}  // namespace zel::facedetect
