// The reduced grids on which the masks of the effects are made.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "common/face_points.h"
#include "common/fixed_point.h"
#include "common/geometry.h"

namespace zel::cpudraw {

// Of two that are equally near, the lower; at least 1.
constexpr int32_t NearestPowerOfTwo(int32_t value) {
    const auto below = static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(std::max(value, 1))));
    return value - below > 2 * below - value ? 2 * below : below;
}

// The power of two that brings the frame's longer side nearest to 1024 pixels.
constexpr int32_t WorkingScale(Size frame) {
    return NearestPowerOfTwo(RoundShift(frame.longerSide(), 10));
}

// Each of the four values by itself, towards zero.
constexpr Rect Reduced(const Rect& rect, int32_t scale) {
    return {rect.x / scale, rect.y / scale, rect.width / scale, rect.height / scale};
}

constexpr FacePoints Reduced(FacePoints points, int32_t scale) {
    for (Point& point : points) point = {point.x / scale, point.y / scale};
    return points;
}

// `scale`, doubled until a mask of the whole frame has at most 4 megapixels.
constexpr int32_t AffordableScale(Size frame, int32_t scale) {
    constexpr int64_t kLargestMaskArea = 1 << 22;
    while (Reduced(Rect::Of(frame), scale).area() > kLargestMaskArea) scale *= 2;
    return scale;
}

constexpr Rect Enlarged(const Rect& rect, int32_t scale) {
    return {rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
}

// `rect` in the coordinates of an image that covers `window`.
constexpr Rect RelativeTo(const Rect& rect, const Rect& window) {
    return Rect::At(rect.origin() - window.origin(), rect.size());
}

constexpr FacePoints RelativeTo(FacePoints points, const Rect& window) {
    for (Point& point : points) point = point - window.origin();
    return points;
}

}  // namespace zel::cpudraw
