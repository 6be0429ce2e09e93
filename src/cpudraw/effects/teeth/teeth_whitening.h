// Teeth whitening: the visible teeth of one face become lighter, and less yellow and red.
#pragma once

#include <cstdint>

#include "common/allocator.h"
#include "common/correction_params.h"

namespace zel::cpudraw {

// ZEL_NO_CORRECTION for level 0, for a face without landmarks, whose mouth leaves the frame or shows no teeth, and for
// one whose rectangles do not belong together. Unless it gives ZEL_OK, the frame is unchanged.
ZelStatus ApplyTeethWhitening(Allocator& allocator, const ZelImage& frame, const CorrectionFace& face, uint8_t level);

}  // namespace zel::cpudraw
