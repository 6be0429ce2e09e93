// The curves of skin toning.
#pragma once

#include <array>
#include <cstdint>

#include "common/yuv.h"

namespace zel::cpudraw {

// By sktoty: white, tan, red.
extern const std::array<Curve, 3> kToningLumaCurves;

// The weight of a colour, by its closeness to the picture's skin and by its closeness to the typical chroma of skin.
extern const Curve kModelRamp;
extern const Curve kChromaRamp;

// Pulls chroma towards neutral for a positive `saturation`, and pushes it away for a negative one.
Curve SaturationCurve(float saturation);

}  // namespace zel::cpudraw
