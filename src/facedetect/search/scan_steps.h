// How densely windows are laid over the image.
#pragma once

#include <cstdint>

#include "common/geometry.h"

namespace zel::facedetect {

// Below this longer side an image counts as small: it is searched more densely and its scores weigh more.
inline constexpr int32_t kSmallImageSide = 120;

// Least steps in working pixels; a window of more than about ten steps moves by a tenth of its side instead.
struct ScanSteps {
    int32_t searchDensity = 0;
    int32_t scanStepBase = 1;
    int32_t scanStepFine = 1;  // Where the skin map guides the scan.
    int32_t scanStep = 1;      // The base step, unless this frame is searched at full density.
    int32_t trackStep = 1;
    int32_t centreCropPct = 100;  // The part of the region that is searched for the smallest faces.

    // The two steps as a negative density coarsens them.
    int32_t Coarse(bool skinGuided) const;
    int32_t Fine() const;
};

ScanSteps ChooseScanSteps(bool video, Size workSize, int32_t searchDensity);

// The step that suits a window: about a tenth of its side.
int32_t NaturalStep(int32_t windowPixels);

// One unit of a window at this scale, in whole pixels.
int32_t UnitStep(int32_t scale);

}  // namespace zel::facedetect
