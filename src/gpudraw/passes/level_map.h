// The level map tells each part of the frame how much of the skin effects it gets.
#pragma once

#include "gpudraw/passes/pass.h"

namespace zel::gpudraw {

// Into the resources' levelMap: smoothing in red, toning in green, the 3D look in blue, the detail to keep in alpha.
// Video has no 3D look; its blue is the face's ContrastShare.
ZelStatus DrawLevelMap(const PassContext& pass);

// The share of the tuned edge contrast, up to 1, that video smoothing may take for blemishes in this face. The filters
// span a fixed number of texels: in a small face they reach across eyes and mouth, and must level only faint grain.
float ContrastShare(const PassContext& pass, const CorrectionFace& face);

}  // namespace zel::gpudraw
