// The gains of the colour temperature setting, which the CPU and the GPU share.
#pragma once

#include <cstdint>

#include "common/correction_params.h"
#include "common/yuv.h"

namespace zel {

// The gains of R, G and B, with 255 for no change: linear from the neutral setting to either end, halves rounded up.
constexpr Rgb TintGains(uint8_t ctemp) {
    constexpr Rgb kWarmest{255, 150, 235};
    constexpr Rgb kCoolest{230, 225, 255};

    const bool warm = ctemp <= kNeutralColorTemperature;
    const Rgb end = warm ? kWarmest : kCoolest;
    const int32_t range = warm ? kNeutralColorTemperature : 255 - kNeutralColorTemperature;
    const int32_t fromEnd = warm ? ctemp : 255 - ctemp;
    const auto gain = [&](uint8_t atEnd) {
        return static_cast<uint8_t>(atEnd + (2 * (255 - atEnd) * fromEnd + range) / (2 * range));
    };
    return {gain(end.r), gain(end.g), gain(end.b)};
}

}  // namespace zel
