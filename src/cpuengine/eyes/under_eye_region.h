// The patch of skin under one eye, and how bright it is.
#pragma once

#include "common/correction_params.h"
#include "common/plane.h"
#include "cpuengine/convergence.h"

namespace zel::cpuengine {

// A still's region follows the eyelids' landmarks if the face has them; otherwise it follows the eye box.
// Its luma is measured unless `level` is 0 or the region leaves `luma`. The weight is left at 0.
EyeRegionItem ComputeUnderEyeRegion(Channel<const uint8_t> luma, const CorrectionFace& face, int eye, uint8_t level,
                                    Mode mode);

}  // namespace zel::cpuengine
