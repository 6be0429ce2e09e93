// The full-size half of skin smoothing: blends each pixel towards the base, as the reduced maps say.
#pragma once

#include <cstdint>

#include "common/image.h"
#include "common/tuning.h"

namespace zel::cpudraw {

// Each covers the whole frame. The first three have one size, the last two another.
struct SmoothingMaps {
    Plane<const uint8_t> level;   // The strength of the smoothing.
    Plane<const uint8_t> detail;  // How much of the finest detail is put back, in 256ths.
    Plane<const uint8_t> look;    // The strength of the 3D look.
    Plane<const uint8_t> skinMask;
    Plane<const uint8_t> baseLuma;
};

// For NV12, NV21 and YUYV. On failure the frame is unchanged.
ZelStatus SmoothSkinMultiThreaded(const SmoothingToningTuning& tuning, Allocator& allocator, const ZelImage& frame,
                                  const SmoothingMaps& maps);

}  // namespace zel::cpudraw
