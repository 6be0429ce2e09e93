// Skin smoothing and toning. The level map says how much each place gets, the skin map how much it is skin; both are
// reduced, and only the last draw, the combine, runs over the whole frame.
#pragma once

#include "gpudraw/passes/pass.h"

namespace zel::gpudraw {

inline constexpr int kSkinMapBlurKernel = 9;

// The frame at the working size, and where a pixel of the frame lies in it: texels per pixel along x and y, then the
// texel at pixel 0, all counted between texel centres.
struct WorkingFrame {
    ZelDrawTexture texture;
    Vec4 placement;
};

// The working frame of stills: the one that came with the frame, or else the picture sampled where CPU drawing
// samples it.
Result<WorkingFrame> StillWorkingFrame(const PassContext& pass);

// Both draw the frame into the scratch texture. `downscaled` is the frame at the working size.
ZelStatus DrawVideoSkin(const PassContext& pass, const ZelDrawTexture& downscaled);
ZelStatus DrawStillSkin(const PassContext& pass, const WorkingFrame& working);

// Leaves the unblurred skin map in the resources' skinMap. `mask` runs only when there is smoothing.
ZelStatus DrawSkinMap(const PassContext& pass, ProgramId map, ProgramId mask, const ZelDrawTexture& downscaled);

// Gives a combine program the two maps and the toning values of the frame's skin type.
void SetToningInputs(const PassContext& pass, Draw& draw);

}  // namespace zel::gpudraw
