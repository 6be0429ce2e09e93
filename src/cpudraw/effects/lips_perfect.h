// Lips perfect: deeper colour and crisper texture inside a mask drawn along the lips' landmarks.
#pragma once

#include <cstdint>

#include "common/allocator.h"
#include "common/correction_params.h"
#include "common/tuning.h"

namespace zel::cpudraw {

// ZEL_NO_CORRECTION for level 0, for a face without both eyes or without landmarks, and for lips that are too small
// or outside the frame.
ZelStatus ApplyLipsPerfect(Allocator& allocator, const ZelImage& frame, const CorrectionFace& face, uint8_t level,
                           const LipsPerfectTuning& tuning);

}  // namespace zel::cpudraw
