// Tells skin by a model fitted to the face itself. Its colours spread mostly along one axis, from shade to shine;
// a colour is skin if it strays no further from that axis than 97.5 percent of the face's middle do.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

#include "common/yuv.h"
#include "cpudraw/effects/face_effect_context.h"

namespace zel::cpudraw::deflash {

class SkinColorModel {
public:
    // `smallImage` is the frame at the small working size. ZEL_NO_CORRECTION when the face's middle lies outside it.
    static Result<SkinColorModel> Fit(const ZelImage& smallImage, const Rect& smallBox, Size large);

    bool IsSkin(Yuv color) const {
        const Vector offset = OffsetOf(color);
        return (color.y > lumaFloor_) & (color.y < kLumaCeiling) & (Stray(offset, 0) <= thresholds_[0]) &
               (Stray(offset, 1) <= thresholds_[1]);
    }

private:
    using Vector = std::array<int32_t, 3>;  // Y, U and V in Q7.

    static constexpr int32_t kLumaCeiling = 240;  // Burnt-out pixels have no colour to judge.

    Vector OffsetOf(Yuv color) const {
        return {128 * color.y - mean_[0], 128 * color.u - mean_[1], 128 * color.v - mean_[2]};
    }

    int32_t Stray(const Vector& offset, int axis) const {
        const Vector& unit = minorAxes_[axis];
        return std::abs((offset[0] * unit[0] >> 7) + (offset[1] * unit[1] >> 7) + (offset[2] * unit[2] >> 7));
    }

    void FitAxes(const ZelImage& sample);
    int32_t ProjectionQuantileThreshold(const ZelImage& sample, int axis) const;

    Vector mean_{};
    std::array<Vector, 2> minorAxes_{};
    std::array<int32_t, 2> thresholds_{};
    int32_t lumaFloor_ = 0;
};

}  // namespace zel::cpudraw::deflash
