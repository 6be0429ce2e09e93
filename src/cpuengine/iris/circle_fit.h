// The least-squares circle through points of an eye patch.
#pragma once

#include <span>

#include "common/geometry.h"
#include "common/status.h"

namespace zel::cpuengine {

struct Circle {
    Point centre;
    int32_t radius = 0;
};

// ZEL_INVALID_ARG for fewer than three points, or for points that lie on a line or all but do.
Result<Circle> FitCircle(std::span<const Point> points);

}  // namespace zel::cpuengine
