// Tints the cheeks of a frame's faces, through one reduced map of how much blush lies where.
#pragma once

#include "common/correction_params.h"
#include "cpudraw/effects/face_effect_context.h"

namespace zel::cpudraw {

// `faces` are those of the context, in the frame's pixels and with the eye boxes of their landmarks.
// ZEL_NO_CORRECTION unless some face has both eyes and lies inside the frame.
ZelStatus ApplyBlush(const FaceEffectContext& context, std::span<const CorrectionFace> faces, Rgb color);

}  // namespace zel::cpudraw
