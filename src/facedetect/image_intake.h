// Checks a caller's image and brings it into the detector's buffers.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

// Keeps positions in Q10 and Q16 within 32 bits.
inline constexpr uint32_t kMaxImageSide = 16384;

// The size, the format and the planes.
ZelStatus CheckImage(const FdImage& image);

inline Size SizeOf(const FdImage& image) {
    return {static_cast<int32_t>(image.width), static_cast<int32_t>(image.height)};
}

// Fills the working image, or only the region around the faces when no new ones are wanted. An image that already has
// the working layout may be borrowed instead of copied; the buffers must forget it before the call returns.
void TakeInImage(FdContext& context, const FdImage& image);

}  // namespace zel::facedetect
