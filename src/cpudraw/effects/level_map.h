// What smoothing and toning share when they paint the faces' levels into a reduced map of the frame.
#pragma once

#include <cstdint>

#include "common/correction_params.h"
#include "common/fixed_point.h"

namespace zel::cpudraw {

// The level away from the faces: their mean, or `global` if there are none.
inline int32_t BackgroundLevel(const CorrectionParams& params, uint8_t FaceEffectLevels::*level, uint8_t global) {
    if (params.faces.empty()) return global;
    size_t sum = 0;
    for (size_t i = 0; i < params.faces.size(); ++i) sum += params.levels[i].*level;
    return static_cast<int32_t>(sum / params.faces.size());
}

// A level, faded with the presence of the faces.
inline uint8_t FadedLevel(const CorrectionParams& params, int32_t level, double divisor = 1) {
    return ClampToByte(SaturatingCast(params.skinTone.toningWeight * level / divisor));
}

inline int32_t RoundToPixel(double position) {
    return SaturatingCast(position + 0.5);
}

// From the frame to a map.
struct MapScale {
    double x, y;

    Rect Apply(const Rect& rect) const {
        return {RoundToPixel(x * rect.x), RoundToPixel(y * rect.y), RoundToPixel(x * rect.width),
                RoundToPixel(y * rect.height)};
    }
};

}  // namespace zel::cpudraw
