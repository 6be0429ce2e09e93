#include "engine/drawing.h"

#include "common/log.h"

namespace zel::engine {
namespace {

ZelStatus Logged(ZelStatus status, const char* what) {
    if (status != ZEL_OK) ZEL_LOGE("%s %s (%d)", what, GetStatusName(status).c_str(), status);
    return status;
}

ZelStatus RunCpuPipeline(CpuDrawEngine& cpu, CorrectionParams& params, const ZelImage& frame) {
    return Logged(cpu.ops->ProcessImage(&cpu, &params, &frame), "CPU Draw process image error");
}

// Spots go first, before smoothing spreads them. The GPU holds the frame from before, so it is uploaded again.
ZelStatus RemoveSpots(CpuDrawEngine& cpu, GpuThread& gpu, const DrawRequest& request) {
    CorrectionParams spots{.faces = request.params.faces};
    bool wanted = false;
    for (size_t i = 0; i < spots.faces.size(); ++i) {
        spots.levels[i].spotrem = request.params.levels[i].spotrem;
        wanted |= spots.levels[i].spotrem != 0;
    }
    if (!wanted) return ZEL_OK;

    const ZelStatus drawn = Logged(RunCpuPipeline(cpu, spots, request.frame),
                                   "ProcessImage - Step1: CPU draw part completed with error status:");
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

ZelStatus DrawCpuOnlyEffects(CpuDrawEngine& cpu, const DrawRequest& request) {
    const CorrectionParams& all = request.params;
    CorrectionParams rest{.faces = all.faces,
                          .skinTone = all.skinTone,
                          .sktoty = all.sktoty,
                          .faceDetails = all.faceDetails,
                          .imageDetails = all.imageDetails,
                          .deflash = all.deflash};
    bool wanted = rest.deflash != 0;
    for (size_t i = 0; i < rest.faces.size(); ++i) {
        const FaceEffectLevels& levels = rest.levels[i] = CpuOnlyLevels(all.levels[i]);
        wanted |= levels.eenh || levels.spotligs || levels.lipsperf || levels.tw || levels.bl || levels.eybr;
    }
    if (!wanted) return ZEL_OK;
    return Logged(RunCpuPipeline(cpu, rest, request.frame),
                  "ProcessImage - Step3: CPU draw completed with error status:");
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
    const ZelStatus steps[] = {RemoveSpots(cpu, gpu, request), DrawOnGpu(gpu, request),
                               DrawCpuOnlyEffects(cpu, request)};
    for (const ZelStatus status : steps) ZEL_TRY(status);
    return ZEL_OK;
}

}  // namespace zel::engine
