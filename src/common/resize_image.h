// Nearest-neighbour scaling in 16.16 steps, with conversion between YUV layouts. Positions are truncated: halving
// keeps the left pixel of each pair.
#pragma once

#include <cstdint>

#include "common/image.h"

namespace zel {

// Source samples for each destination sample, in 16.16.
struct SamplingSteps {
    uint32_t x = 0;
    uint32_t y = 0;

    // Neither size is empty, and no side reaches 65536.
    static constexpr SamplingSteps Between(Size source, Size destination) {
        return {(static_cast<uint32_t>(source.width) << 16) / static_cast<uint32_t>(destination.width),
                (static_cast<uint32_t>(source.height) << 16) / static_cast<uint32_t>(destination.height)};
    }
};

// Destination (x, y) takes source ((x * steps.x) >> 16, (y * steps.y) >> 16), which must exist.
void ResizeRows(Channel<const uint8_t> source, Channel<uint8_t> destination, SamplingSteps steps);

// Fills `destination` with the whole of `source`; the two must not overlap. The pairs of formats are:
//     packed 4:4:4 -> I420, NV21 (ZEL_BAD_IMAGE_SIZE for an odd size)
//     NV12, NV21   -> NV12, NV21, I420
//     I420, YV12   -> I420, YV12
//     YUYV, UYVY and planar 4:2:2 -> the same layout
// Any other pair gives ZEL_INVALID_ARG. Nothing is written on failure.
ZelStatus ResizeImage(const ZelImage& source, const ZelImage& destination);

}  // namespace zel
