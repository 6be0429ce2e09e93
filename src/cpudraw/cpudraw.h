// The CPU drawing library: corrects a frame in place, as its analysis asks.
#pragma once

#include "common/allocator.h"
#include "common/correction_params.h"
#include "common/tuning.h"
#include "zel/zel.h"

namespace zel {

struct CpuDrawEngine;

struct CpuDrawOps {
    // Runs every correction that `params` asks for on an NV12 or NV21 frame; any other format gives ZEL_INVALID_ARG.
    // A null argument, an empty or odd-sized frame and one with a side below 256 pixels give ZEL_OK and no change.
    // A failure leaves the frame partly corrected. Some stages rewrite the face and eye rectangles of `params`.
    ZelStatus (*ProcessImage)(CpuDrawEngine* engine, CorrectionParams* params, const ZelImage* image);

    void (*Destroy)(CpuDrawEngine* engine);
};

// Keeps nothing from call to call, so it serves frames of any size, from any number of threads.
struct CpuDrawEngine {
    const CpuDrawOps* ops;
};

// The tuning record is copied. The allocator may be null; it is called from several threads at once.
ZelStatus CpuDrawEngineCreate(Allocator* allocator, const ZelTuningInterface* tuning, CpuDrawEngine** engine);

}  // namespace zel
