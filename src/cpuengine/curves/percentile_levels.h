// The black, middle and white levels of a set of bytes.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "common/status.h"

namespace zel::cpuengine {

inline constexpr int64_t kHundredPercent = 100 << 10;

struct PercentileLevels {
    uint8_t low = 0;     // At most 50 and
    uint8_t high = 255;  // at least 200, so that no picture is stretched hard.
    uint8_t mid = 0;     // The median, kept between the two.
};

// The percentages are in Q10. ZEL_INVALID_ARG for no samples or more than kHundredPercent.
Result<PercentileLevels> FindPercentileLevels(Channel<const uint8_t> samples, int64_t lowPercent, int64_t highPercent);

}  // namespace zel::cpuengine
