// Eye enhancement: one eye becomes lighter, more saturated and sharper.
#pragma once

#include <cstdint>

#include "common/allocator.h"
#include "common/correction_params.h"

namespace zel::cpudraw {

// `eye` is 0 for the face's first eye and 1 for its second. ZEL_NO_CORRECTION when that eye's rectangle is empty, too
// small for a mask, or not wholly inside the frame.
ZelStatus ApplyEyeEnhancement(Allocator& allocator, const ZelImage& frame, const CorrectionFace& face, int eye,
                              uint8_t level);

}  // namespace zel::cpudraw
