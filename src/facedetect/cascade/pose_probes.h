// Probing: a few box sums that pick a neighbouring roll, or the side a head is turned to, before a model is chosen.
#pragma once

#include <cstdint>

#include "facedetect/cascade/window_context.h"

namespace zel::facedetect {

// The context's roll, or the one 30 degrees to either side that the face window at (x, y) leans to. Only right angles
// are probed, and for a half only those at which it holds an eye.
int32_t ProbeRoll(const WindowContext& context, int32_t x, int32_t y, WindowPart part);

// The context's yaw of 45 or 90 degrees, with the sign that the face window at (x, y) suggests. Any other yaw stays.
int32_t ProbeYaw(const WindowContext& context, int32_t x, int32_t y);

}  // namespace zel::facedetect
