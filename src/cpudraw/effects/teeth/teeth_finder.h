// Finds the teeth in the patches of a mouth: between the lips' inner edges, less red than the lips, and not dark.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "cpudraw/effects/teeth/mouth_box.h"

namespace zel::cpudraw {

// A mask of the box's size, as both patches are: 255 for teeth and 0 elsewhere. ZEL_NO_CORRECTION for a mouth that is
// hardly open or shows next to no teeth.
Result<OwnedPlane<uint8_t>> FindTeeth(Allocator& allocator, const MouthBox& box, Plane<const uint8_t> luma,
                                      Plane<const uint8_t> redness);

}  // namespace zel::cpudraw
