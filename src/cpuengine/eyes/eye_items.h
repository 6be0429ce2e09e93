// The under-eye regions and the eye circles of a frame's faces.
#pragma once

#include "common/correction_params.h"
#include "common/tuning.h"
#include "cpuengine/eyes/eye_tracker.h"

namespace zel::cpuengine {

// Both read the faces and levels of `params`; they write its regions and its circles.
void UpdateEyeRegions(const ZelImage& image, const EyeCirclesTuning& tuning, Mode mode, EyeRegionTracker& tracker,
                      CorrectionParams& params);
void UpdateEyeCircles(Size imageSize, const EyeEnlargementTuning& tuning, Mode mode, EyeCircleTracker& tracker,
                      CorrectionParams& params);

}  // namespace zel::cpuengine
