// How far a colour lies from skin: the two measures from which smoothing and toning each make their own weight.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

#include "common/correction_params.h"
#include "common/fixed_point.h"
#include "common/yuv.h"

namespace zel::cpudraw {

// From the chroma of typical skin.
constexpr int32_t SquaredChromaDistance(int32_t u, int32_t v) {
    constexpr int32_t kTypicalU = 110;
    constexpr int32_t kTypicalV = 159;
    return (u - kTypicalU) * (u - kTypicalU) + (v - kTypicalV) * (v - kTypicalV);
}

// The skin of this picture, in fixed point.
class FixedSkinModel {
public:
    FixedSkinModel(const SkinToneModel& model, int bits)
        : spreadLimit(ToFixed(model.spreadLimit, bits)),
          lumaFloor(ClampToByte(SaturatingCast(model.lumaFloor))),
          axes_{Axis(model, 0, model.meanOnAxis0, bits), Axis(model, 1, model.meanOnAxis1, bits)} {}

    // From the mean skin colour, along the two axes on which skin varies least.
    int64_t Distance(Yuv color) const { return axes_[0].Distance(color) + axes_[1].Distance(color); }

    const int64_t spreadLimit;  // From this distance on, nothing is skin.
    const int32_t lumaFloor;    // Darker pixels count less. A whole number.

private:
    struct Axis {
        Axis(const SkinToneModel& model, size_t index, double meanOnAxis, int bits)
            : y(ToFixed(model.axes[0][index], bits)),
              u(ToFixed(model.axes[1][index], bits)),
              v(ToFixed(model.axes[2][index], bits)),
              mean(ToFixed(meanOnAxis, bits)) {}

        int64_t Distance(Yuv color) const { return std::abs(y * color.y + u * color.u + v * color.v - mean); }

        int64_t y, u, v, mean;
    };

    std::array<Axis, 2> axes_;
};

}  // namespace zel::cpudraw
