// What every pass works with, and the steps that several share.
#pragma once

#include "common/correction_params.h"
#include "common/tuning.h"
#include "gpudraw/draw.h"
#include "gpudraw/passes/frame_chain.h"

namespace zel::gpudraw {

// The longest kernel of any filter. No real face or sane tuning value comes near it; wild ones must not stall the GPU.
inline constexpr int kLongestKernel = 255;

// Lives for one frame.
struct PassContext {
    DrawMode mode;
    const ZelDrawShaderManager& programs;
    const SmoothingToningTuning& tuning;
    const CorrectionParams& params;
    Resources& resources;
    FrameChain frame{resources};
};

// The program that copies `source`, whatever kind of texture that is.
inline ProgramId CopyProgramFor(const ZelDrawTexture& source) {
    return source.external() ? ProgramId::kCopyExternal : ProgramId::kCopy;
}

// For a pass that reads and redraws only a part of the frame, and so spares a copy of the whole.
struct Retouch {
    ZelDrawTexture source;  // Holds that part.
    ZelDrawTexture target;  // Holds the frame, and is its current texture.
};
Result<Retouch> BeginRetouch(PassContext& pass, const Rect& area);

// For passes that cannot read a caller's texture: copies it into a frame texture, if that is where the frame is.
ZelStatus ImportFrame(PassContext& pass);

// The frame at the working size: the copy that came with it, or else one drawn now, which is `averaged` or sampled.
Result<ZelDrawTexture> DownscaledFrame(const PassContext& pass, bool averaged);

}  // namespace zel::gpudraw
