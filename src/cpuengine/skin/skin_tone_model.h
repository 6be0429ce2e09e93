// From the statistics of the skin to the model by which smoothing and toning tell skin from the rest.
// Skin varies most in brightness, along axis 2; a colour's distance from skin is taken along axes 0 and 1.
#pragma once

#include "common/correction_params.h"
#include "cpuengine/convergence.h"
#include "cpuengine/skin/skin_sampling.h"

namespace zel::cpuengine {

// Writes the mean, the axes and what follows from them alone. `sums` holds at least one sample.
void FitSkinColor(const SkinSums& sums, Mode mode, SkinToneModel& model);

// Writes how far the image and its largest face stray from a fitted model, and the two classes of that face.
// All five are 0 without a face, or in a semi-planar image.
void MeasureSkinSpread(const ZelImage& image, const Rect& largestFace, SkinToneModel& model);

}  // namespace zel::cpuengine
