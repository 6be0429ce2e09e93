// Carries faces through the frames in which no cascade finds them: motion blur, a turned head, a passing hand.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

// If the mode keeps missed faces, moves each of them with its brightness and its profiles, or gives it up. They end up
// behind the found ones in the list. True when the call was `cancelled` before or is so now.
bool KeepMissedFaces(FdContext& context, bool cancelled);

}  // namespace zel::facedetect
