// The soft mask of the skin under an eye, which the CPU and the GPU lighten.
#pragma once

#include <cstdint>

#include "common/allocator.h"
#include "common/plane.h"

namespace zel {

inline constexpr Size kUnderEyeTemplateSize{152, 120};

// Upright, with the eye along its top: 0 outside an almond, rising smoothly to 255 in an oval core.
Result<OwnedPlane<uint8_t>> CreateUnderEyeTemplate(Allocator& allocator);

}  // namespace zel
