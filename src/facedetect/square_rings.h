// The order in which the surroundings of a likely position are searched: nearest first.
#pragma once

#include <cstdint>

#include "common/geometry.h"

namespace zel::facedetect {

// Visits the grid points inside `bounds` ring by ring around `middle`, and each ring row by row, until `visit` returns
// true. Returns whether it did.
bool SearchInSquareRings(Point middle, int32_t step, const Rect& bounds, auto visit) {
    constexpr int32_t kMaxRings = 99;
    const int32_t reach = std::max(
        {middle.x - bounds.x, middle.y - bounds.y, bounds.right() - 1 - middle.x, bounds.bottom() - 1 - middle.y});
    for (int32_t ring = 0; ring < kMaxRings && ring * step <= reach; ++ring) {
        for (int32_t row = -ring; row <= ring; ++row) {
            const int32_t columnStep = row == -ring || row == ring ? 1 : 2 * ring;
            for (int32_t column = -ring; column <= ring; column += columnStep) {
                const Point point = middle + Point{column, row} * step;
                if (bounds.Contains(point) && visit(point)) return true;
            }
        }
    }
    return false;
}

}  // namespace zel::facedetect
