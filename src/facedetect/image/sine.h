// The detector's sine and cosine of whole degrees: Q16, rounded to the nearest on both sides of zero.
#pragma once

#include <cstdint>

#include "common/trigonometry.h"

namespace zel::facedetect {

inline int32_t FdSin(int32_t degrees) {
    const int32_t angle = WrapDegrees(degrees);
    return angle < 0 ? -SinQ16(-angle) : SinQ16(angle);
}

inline int32_t FdCos(int32_t degrees) {
    return FdSin(WrapDegrees(degrees) + 90);
}

}  // namespace zel::facedetect
