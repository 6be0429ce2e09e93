// What the create flags say about how an engine works.
#pragma once

#include <cstdint>

#include "gpudraw/gpudraw.h"

namespace zel::gpudraw {

struct DrawMode {
    uint32_t flags = 0;

    constexpr bool calibrates() const { return (flags & kDrawOptionMask) == kDrawCalibration; }
    constexpr bool still() const { return flags & kDrawStill; }
    constexpr bool smoothsAsStill() const { return flags & (kDrawStill | kDrawStillSmoothing); }

    constexpr bool takesTextures() const { return (flags & kDrawInputMask) == kDrawInputTexture; }
    constexpr bool takesBuffers() const { return (flags & kDrawInputMask) == kDrawInputBuffer; }
    // Only these frames go back into the caller's memory.
    constexpr bool takesImages() const { return (flags & kDrawInputMask) == kDrawInputImage; }
};

}  // namespace zel::gpudraw
