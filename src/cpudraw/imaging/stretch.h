// Gives a mask back the range that blurring took from it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "common/yuv.h"

namespace zel::cpudraw {

// `floor`, below which no weight lies, becomes 0 and the highest weight 255. If those are equal, nothing changes.
inline void StretchToFullRange(std::span<uint8_t> weights, int32_t floor) {
    const int32_t highest = std::ranges::max(weights);
    if (highest == floor) return;
    Curve stretched{};
    for (int32_t weight = floor; weight <= highest; ++weight) {
        stretched[weight] = static_cast<uint8_t>((weight - floor) * 255 / (highest - floor));
    }
    for (uint8_t& weight : weights) weight = stretched[weight];
}

}  // namespace zel::cpudraw
