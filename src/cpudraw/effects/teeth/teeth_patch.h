// Cuts the mouth box out of one component of the frame.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "cpudraw/effects/teeth/mouth_box.h"

namespace zel::cpudraw {

// `component` has any resolution; the patch has the box's size and is 128 outside the frame. Safe on any thread.
Result<OwnedPlane<uint8_t>> TeethWhiteningJob(Allocator& allocator, Channel<const uint8_t> component, Size frame,
                                              const MouthBox& box);

}  // namespace zel::cpudraw
