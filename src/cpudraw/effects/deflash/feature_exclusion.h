// Eyes and teeth should shine: this takes them, and what lies beside and below the face, out of the highlights.
#pragma once

#include "common/plane.h"
#include "cpudraw/effects/deflash/face.h"

namespace zel::cpudraw::deflash {

// `highlights` is on the half grid. Outside `area`, which lies inside it, highlights may be left as they are.
ZelStatus ExcludeFeatures(const FaceEffectContext& context, const Faces& faces, const Rect& area,
                          Plane<uint8_t> highlights);

}  // namespace zel::cpudraw::deflash
