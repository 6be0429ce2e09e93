// Moves one component of the frame towards a target. Strengths and targets have one value for each block of 2 x 2
// samples, that of its top left sample; the other three lie halfway to the next blocks.
#pragma once

#include <cstdint>

#include "common/allocator.h"
#include "common/plane.h"

namespace zel::cpudraw::deflash {

struct BlendBlocks {
    Channel<const uint8_t> strengths;  // From the first block; as wide as the blocks, and at least as high.
    Rect inTarget;                     // The blocks' place in the target.
    Point origin;                      // The first block's place in the component.
};

// Darkens only.
ZelStatus BlendLuma(Allocator& allocator, const BlendBlocks& blocks, Plane<const uint8_t> target,
                    Channel<uint8_t> luma);

// The same, adding sharpening / 255 of what `softLuma` lacks. That begins at the first block.
ZelStatus BlendLumaSharpened(Allocator& allocator, const BlendBlocks& blocks, Plane<const uint8_t> target,
                             Plane<const uint8_t> softLuma, uint32_t sharpening, Plane<uint8_t> luma);

// Towards the middle between the target and `mean`.
ZelStatus BlendChroma(Allocator& allocator, const BlendBlocks& blocks, Plane<const uint8_t> target, uint8_t mean,
                      Channel<uint8_t> chroma);

}  // namespace zel::cpudraw::deflash
