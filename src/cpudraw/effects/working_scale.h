// The reduced grids on which the masks of lips, eyes and teeth are made.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "common/fixed_point.h"
#include "common/geometry.h"

namespace zel::cpudraw {

// The power of two that brings the frame's longer side nearest to 1024 pixels; at least 1.
constexpr int32_t WorkingScale(Size frame) {
    const int32_t ratio = std::max(RoundShift(frame.longerSide(), 10), 1);
    const auto below = static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(ratio)));
    return ratio - below > 2 * below - ratio ? 2 * below : below;
}

// Each of the four values by itself, towards zero.
constexpr Rect Reduced(const Rect& rect, int32_t scale) {
    return {rect.x / scale, rect.y / scale, rect.width / scale, rect.height / scale};
}

constexpr Rect Enlarged(const Rect& rect, int32_t scale) {
    return {rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
}

// `rect` in the coordinates of an image that covers `window`.
constexpr Rect RelativeTo(const Rect& rect, const Rect& window) {
    return Rect::At(rect.origin() - window.origin(), rect.size());
}

}  // namespace zel::cpudraw
