// The level map tells each part of the frame how much of the skin effects it gets.
#pragma once

#include "gpudraw/passes/pass.h"

namespace zel::gpudraw {

// Into the resources' levelMap: smoothing in red, toning in green, the 3D look in blue, the detail to keep in alpha.
ZelStatus DrawLevelMap(const PassContext& pass);

}  // namespace zel::gpudraw
