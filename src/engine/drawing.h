// Draws a frame's corrections into it: on the CPU, on the GPU, or on both in turn.
#pragma once

#include "common/correction_params.h"
#include "cpudraw/cpudraw.h"
#include "engine/gpu_thread.h"

namespace zel::engine {

struct DrawRequest {
    const ZelImage& frame;
    CorrectionParams& params;  // The CPU's stages rewrite the rectangles of its faces.
    uint32_t effect;
    uint8_t effectStrength;
};

ZelStatus DrawOnCpu(CpuDrawEngine& cpu, const DrawRequest& request);

ZelStatus DrawOnGpu(GpuThread& gpu, const DrawRequest& request);

// Spots on the CPU, the GPU's passes, then the effects that only the CPU has. A frame whose format the CPU's steps
// refuse, when one of them is wanted, is refused unchanged. Otherwise all three steps run; the first failure is the
// result.
ZelStatus DrawStillOnBoth(CpuDrawEngine& cpu, GpuThread& gpu, const DrawRequest& request);

}  // namespace zel::engine
