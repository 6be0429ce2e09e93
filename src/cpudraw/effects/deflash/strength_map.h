// From single highlight pixels to a smooth map of how strongly to repair.
#pragma once

#include "common/plane.h"
#include "cpudraw/effects/deflash/face.h"

namespace zel::cpudraw::deflash {

// Highlights are spread at half the size of the half grid, and both of these are in its pixels.
struct Spread {
    Rect box;              // All the heads, with room to fade out.
    int32_t faceSize = 0;  // The shortest side of any head; the blurs follow it.

    Rect HalfGridBox() const { return {2 * box.x, 2 * box.y, 2 * box.width, 2 * box.height}; }
};

// `faces` is not empty.
Spread PlanSpread(const FaceEffectContext& context, const Faces& faces);

// Replaces the highlights in `map` by strengths, which reach 191 at level 255.
ZelStatus SpreadHighlights(Allocator& allocator, const Spread& spread, uint8_t level, Plane<uint8_t> map);

// The box about the pixels within `area` that are not 0; empty when there is none.
Rect NonZeroBounds(Plane<const uint8_t> map, const Rect& area);

}  // namespace zel::cpudraw::deflash
