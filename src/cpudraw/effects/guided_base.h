// The smooth image that skin is pulled towards: a guided filter of the luma, with the luma as its own guide.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "common/tuning.h"

namespace zel::cpudraw {

// Flattens what varies less than the tuning's epsilon and keeps the edges. ZEL_INVALID_ARG for a window above 255.
Result<OwnedPlane<uint8_t>> CreateBaseLuma(Allocator& allocator, Channel<const uint8_t> luma,
                                           const SmoothingToningTuning& tuning);

}  // namespace zel::cpudraw
