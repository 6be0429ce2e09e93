// Chooses for each face where its eyes are searched.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

// Locates the eyes of the faces that were found or only just missed, if the mode asks for it. The faces are in image
// pixels. The progress callback may stop it after any face.
void FdRefineByEyes(FdContext& context);

}  // namespace zel::facedetect
