// A place between the pixels of an image.
#pragma once

#include <cstdint>

#include "common/geometry.h"

namespace zel::cpudraw {

struct PositionQ16 {
    int64_t x = 0;
    int64_t y = 0;

    // The one above and to the left.
    constexpr Point pixel() const { return {static_cast<int32_t>(x >> 16), static_cast<int32_t>(y >> 16)}; }

    // Whether the four pixels about it lie in an image of this size.
    constexpr bool CanBeSampled(Size image) const {
        return x >= 0 && y >= 0 && x >> 16 <= image.width - 2 && y >> 16 <= image.height - 2;
    }
};

}  // namespace zel::cpudraw
