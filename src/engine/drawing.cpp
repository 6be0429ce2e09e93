/*
 * Runs a frame through the CPU pipeline, the GPU thread, or both in turn. For a still on both, the
 * CPU removes spots, the GPU draws, and the CPU adds the effects picked out by CpuOnlyLevels. Each
 * CPU step gets a fresh set of params holding just its own share of the request, so that the
 * pipeline does not repeat the GPU's work. All steps work on the same frame, which makes their
 * order matter.
 */
#include "engine/drawing.h"

#include "common/log.h"

namespace zel::engine {
namespace {

// Hands the status through unchanged, so that a call can be logged and returned in one expression.
ZelStatus Logged(ZelStatus status, const char* what) {
    if (status != ZEL_OK) ZEL_LOGE("%s %s (%d)", what, GetStatusName(status).c_str(), status);
    return status;
}

ZelStatus RunCpuPipeline(CpuDrawEngine& cpu, CorrectionParams& params, const ZelImage& frame) {
    return Logged(cpu.ops->ProcessImage(&cpu, &params, &frame), "CPU Draw process image error");
}

bool WantsSpotRemoval(const CorrectionParams& params) {
    for (size_t i = 0; i < params.faces.size(); ++i) {
        if (params.levels[i].spotrem != 0) return true;
    }
    return false;
}

// Spots go first, before smoothing spreads them. The GPU holds the frame from before, so it is uploaded again.
ZelStatus RemoveSpots(CpuDrawEngine& cpu, GpuThread& gpu, const DrawRequest& request) {
    if (!WantsSpotRemoval(request.params)) return ZEL_OK;
    // All other levels stay at their defaults, so this run is asked for spot removal alone.
    CorrectionParams spots{.faces = request.params.faces};
    for (size_t i = 0; i < spots.faces.size(); ++i) spots.levels[i].spotrem = request.params.levels[i].spotrem;

    const ZelStatus drawn = Logged(RunCpuPipeline(cpu, spots, request.frame),
                                   "ProcessImage - Step1: CPU draw part completed with error status:");
    // The upload happens even if the drawing failed; the drawing's error then takes precedence.
    const ZelStatus uploaded = gpu.PreProcess(request.frame);
    return drawn != ZEL_OK ? drawn : uploaded;
}

FaceEffectLevels CpuOnlyLevels(const FaceEffectLevels& all) {
    return {.id = all.id,
            .eenh = all.eenh,
            .spotligs = all.spotligs,
            .spotligd = all.spotligd,
            .lipsperf = all.lipsperf,
            .tw = all.tw,
            .bl = all.bl,
            .eybr = all.eybr};
}

bool WantsCpuOnlyEffects(const CorrectionParams& params) {
    bool wanted = params.deflash != 0;
    for (size_t i = 0; i < params.faces.size(); ++i) {
        const FaceEffectLevels& levels = params.levels[i];
        // Must stay in step with CpuOnlyLevels: an effect added only there would not start this
        // step by itself. spotligd is passed on but does not count as a request.
        wanted |= levels.eenh || levels.spotligs || levels.lipsperf || levels.tw || levels.bl || levels.eybr;
    }
    return wanted;
}

ZelStatus DrawCpuOnlyEffects(CpuDrawEngine& cpu, const DrawRequest& request) {
    const CorrectionParams& all = request.params;
    if (!WantsCpuOnlyEffects(all)) return ZEL_OK;
    // The tone and detail fields go along as input for the effects, though they do not trigger the
    // step themselves.
    CorrectionParams rest{.faces = all.faces,
                          .skinTone = all.skinTone,
                          .sktoty = all.sktoty,
                          .faceDetails = all.faceDetails,
                          .imageDetails = all.imageDetails,
                          .deflash = all.deflash};
    for (size_t i = 0; i < rest.faces.size(); ++i) rest.levels[i] = CpuOnlyLevels(all.levels[i]);
    return Logged(RunCpuPipeline(cpu, rest, request.frame),
                  "ProcessImage - Step3: CPU draw completed with error status:");
}

// Asked for nothing, the CPU's pipeline changes nothing and tells whether it takes the frame's format.
ZelStatus CheckCpuTakes(CpuDrawEngine& cpu, const ZelImage& frame) {
    CorrectionParams nothing;
    return cpu.ops->ProcessImage(&cpu, &nothing, &frame);
}

}  // namespace

ZelStatus DrawOnCpu(CpuDrawEngine& cpu, const DrawRequest& request) {
    return Logged(RunCpuPipeline(cpu, request.params, request.frame),
                  "ProcessImage: CPU Draw part completed with error status:");
}

ZelStatus DrawOnGpu(GpuThread& gpu, const DrawRequest& request) {
    return Logged(gpu.Process(request.frame, request.params, request.effect, request.effectStrength),
                  "ProcessImage - Step2: GPU part completed with error status:");
}

ZelStatus DrawStillOnBoth(CpuDrawEngine& cpu, GpuThread& gpu, const DrawRequest& request) {
    // A frame that the CPU's steps would refuse is refused before the GPU draws into it, so that the caller, who gets
    // an error, still has the picture as it was.
    if (WantsSpotRemoval(request.params) || WantsCpuOnlyEffects(request.params)) {
        // Skipped when no CPU step will run, so a frame for the GPU alone does not depend on the
        // formats that the CPU takes.
        ZEL_TRY(CheckCpuTakes(cpu, request.frame));
    }
    // A braced list is evaluated from left to right, which fixes the order of the steps. All three
    // run even if an earlier one fails, and the loop then returns the first error.
    const ZelStatus steps[] = {RemoveSpots(cpu, gpu, request), DrawOnGpu(gpu, request),
                               DrawCpuOnlyEffects(cpu, request)};
    for (const ZelStatus status : steps) ZEL_TRY(status);
    return ZEL_OK;
}

}  // namespace zel::engine
