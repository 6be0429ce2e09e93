// The way back from RGB, as the stages that recolour the whole frame round it.
#pragma once

#include <cstdint>

#include "common/yuv.h"

namespace zel::cpudraw {

// The components are 0 to 255.
constexpr uint8_t LumaOf(int32_t red, int32_t green, int32_t blue) {
    return static_cast<uint8_t>(std::min(RoundShift(kLumaWeights.Apply(red, green, blue), 16), 255));
}

// With kUWeights or kVWeights. Halves are rounded away from neutral.
constexpr uint8_t ChromaOf(const RgbWeights& weights, int32_t red, int32_t green, int32_t blue) {
    const int32_t chroma = weights.Apply(red, green, blue);
    return ClampToByte(kNeutralChroma + RoundShiftAway(chroma, 16));
}

// The layouts that those stages know.
constexpr bool IsRecolorable(ZelImageFormat format) {
    return format == ZEL_IMG_NV12 || format == ZEL_IMG_NV21 || format == ZEL_IMG_I420 || format == ZEL_IMG_422_PLANAR ||
           format == ZEL_IMG_444_PLANAR || format == ZEL_IMG_YUYV || format == ZEL_IMG_UYVY;
}

}  // namespace zel::cpudraw
