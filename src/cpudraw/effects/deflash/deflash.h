// Takes the shine of a flash out of the faces: what is brighter than their skin should be is darkened towards its
// surroundings and given back the skin's colour.
#pragma once

#include <cstdint>

#include "cpudraw/effects/face_effect_context.h"

namespace zel::cpudraw {

// `sharpening` is the detail given back to the repaired skin, where 255 is all of it.
// ZEL_NO_CORRECTION when no face has landmarks, both eyes and some skin.
ZelStatus ApplyDeflash(const FaceEffectContext& context, uint8_t level, uint32_t sharpening);

}  // namespace zel::cpudraw
