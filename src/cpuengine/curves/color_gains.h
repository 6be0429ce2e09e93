// The gains that would give a face the colour of healthy skin under neutral light, level by level.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/yuv.h"

namespace zel::cpuengine {

// Red, green and blue in Q10.
using RgbQ10 = std::array<int32_t, 3>;

// For each band of brightness, from dark to bright, the ratio of each channel to the mean of the three.
inline constexpr int kColorBandCount = 6;
using BandRatios = std::array<RgbQ10, kColorBandCount>;

// By MeanLevel.
using ColorGains = std::array<RgbQ10, 256>;

constexpr int32_t MeanLevel(Rgb color) {
    return (color.r + color.g + color.b) / 3;
}

// Leaves out vivid colours. A band with too few pixels gets the ratios of healthy skin.
BandRatios SumNeutralPixels(std::span<const Rgb> pixels);

// With `preserveRedness`, red is never lowered.
ColorGains BuildColorGains(BandRatios ratios, bool preserveRedness);

}  // namespace zel::cpuengine
