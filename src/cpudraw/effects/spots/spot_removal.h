// Removes the small blemishes of one face from an NV12 or NV21 frame.
#pragma once

#include "common/allocator.h"
#include "common/correction_params.h"
#include "common/tuning.h"

namespace zel::cpudraw {

// Level 128 takes the tuned limits of what is a spot; lower levels are stricter and higher ones more lenient.
// ZEL_NO_CORRECTION if there is no spot, or no room for the face in the frame.
ZelStatus RemoveSpots(Allocator& allocator, const SpotsRemovalTuning& tuning, const ZelImage& frame,
                      const CorrectionFace& face, uint8_t level);

}  // namespace zel::cpudraw
