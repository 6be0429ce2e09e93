// In video every result converges over the frames, so that nothing flickers. A still picture stands alone.
#pragma once

#include <algorithm>

namespace zel::cpuengine {

enum class Mode { kVideo, kStill };

// A tuning value that stands for a share: limited to 0..1, with NaN as 0.
constexpr double AsShare(double value) {
    return value > 0 ? std::min(value, 1.0) : 0.0;
}

// The next value of a result that keeps `previousShare` of its last one.
constexpr double Converge(double previous, double current, double previousShare) {
    const double share = AsShare(previousShare);
    return share * previous + (1 - share) * current;
}

}  // namespace zel::cpuengine
