// The tone curves of lips, eyes and teeth at full strength, and their weaker forms.
#pragma once

#include <cstdint>

#include "cpudraw/imaging/masked_curves.h"

namespace zel::cpudraw {

// A little darker, and more saturated.
extern const YuvCurves kLipCurves;

// Lighter middle tones, and more saturated.
extern const YuvCurves kEyeCurves;

// Much lighter, and less yellow and red.
extern const YuvCurves kTeethCurves;

// Mixes a curve with the identity. A weight above 4096 goes beyond the curve, up to the limits of a byte.
Curve WeighCurve(const Curve& curve, int64_t weightQ12);

// All three at level / 256.
YuvCurves CurvesAtLevel(const YuvCurves& curves, uint8_t level);

}  // namespace zel::cpudraw
