/*
 * Corrects a frame in place by walking a fixed table of stages, each paired with a test of the
 * parameters that tells whether it has anything to do. The stages share one context, so each works
 * on the pixels, and on any face data, that the stages before it have changed; moving a row of the
 * table changes the picture. The first real failure ends the run.
 */
#include "cpudraw/pipeline.h"

#include <algorithm>
#include <span>

#include "common/image.h"
#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {
namespace {

// A 320 x 240 frame is passed over, while 256 x 256 is large enough.
constexpr int32_t kShortestFrameSide = 256;

using Params = CorrectionParams;
using Levels = FaceEffectLevels;

// There must be at least as many levels as faces; entries past the last face are ignored.
std::span<const Levels> FaceLevels(const Params& params) {
    return std::span(params.levels).first(params.faces.size());
}

template <uint8_t Levels::*... kLevels>
bool SomeFaceHas(const Params& params) {
    return std::ranges::any_of(FaceLevels(params),
                               [](const Levels& levels) { return ((levels.*kLevels != 0) || ...); });
}

// The eye-circle stage falls back on the last face when no id matches, so without a face its items
// must not switch it on.
template <auto kItems>
bool SomeEyeHasLevel(const Params& params) {
    return !params.faces.empty() && std::ranges::any_of(params.*kItems, [](const auto& eye) { return eye.level != 0; });
}

// The look set by threeDlk is applied by the smoothing stage, so it switches that stage on even
// with every sksm at zero.
bool WantsSmoothing(const Params& params) {
    return params.sksm != 0 || SomeFaceHas<&Levels::sksm, &Levels::threeDlk>(params);
}

bool WantsLightOrColor(const Params& params) {
    return params.lightStrength != 0 || params.colorStrength != 0;
}

bool WantsToning(const Params& params) {
    return params.skto != 0 || SomeFaceHas<&Levels::skto>(params);
}

bool WantsDeflash(const Params& params) {
    return params.deflash != 0;
}

bool WantsTint(const Params& params) {
    return params.ctemp != kNeutralColorTemperature;
}

struct Stage {
    ZelStatus (*run)(const StageContext& context);
    bool (*isWanted)(const Params& params);
};

// clang-format off
constexpr Stage kStages[] = {
    {RunSpotRemoval,      SomeFaceHas<&Levels::spotrem>},
    {RunEyeCircles,       SomeEyeHasLevel<&Params::regions>},
    {RunSkinSmoothing,    WantsSmoothing},
    {RunLightAndColor,    WantsLightOrColor},
    {RunSpotlight,        SomeFaceHas<&Levels::spotligs>},
    {RunSkinToning,       WantsToning},
    {RunLipsPerfect,      SomeFaceHas<&Levels::lipsperf>},
    {RunTeethWhitening,   SomeFaceHas<&Levels::tw>},
    {RunBlush,            SomeFaceHas<&Levels::bl>},
    {RunEyeEnhancement,   SomeFaceHas<&Levels::eenh>},
    {RunEyeEnlargement,   SomeEyeHasLevel<&Params::circles>},
    {RunSlimming,         SomeFaceHas<&Levels::slim, &Levels::noseslim>},
    {RunDeflash,          WantsDeflash},
    {RunColorTemperature, WantsTint},
    {RunEyebrows,         SomeFaceHas<&Levels::eybr>},
};
// clang-format on

bool IsWorthCorrecting(const ZelImage& frame) {
    const Rect bounds = Rect::Of(SizeOf(frame));
    return HasPixels(frame) && AlignToChroma(bounds, frame.format) == bounds &&
           bounds.size().shorterSide() >= kShortestFrameSide;
}

// These statuses are swallowed: the next stage runs, and the caller sees ZEL_OK unless a later one
// fails.
bool LetsPipelineGoOn(ZelStatus status) {
    return status == ZEL_OK || status == ZEL_NOT_FOUND || status == ZEL_NOT_EXECUTED || status == ZEL_NO_CORRECTION;
}

}  // namespace

ZelStatus CpuDrawPipeline(const StageContext& context) {
    // This comes before the format check, so a frame that is too small gives ZEL_OK whatever its
    // format.
    if (!IsWorthCorrecting(context.frame)) return ZEL_OK;
    if (!IsSemiPlanar(context.frame.format) || !IsWellFormed(context.frame)) return ZEL_INVALID_ARG;

    for (const Stage& stage : kStages) {
        if (!stage.isWanted(context.params)) continue;
        // Nothing is rolled back: what earlier stages did to the frame stays there.
        if (const ZelStatus status = stage.run(context); !LetsPipelineGoOn(status)) return status;
    }
    return ZEL_OK;
}

}  // namespace zel::cpudraw
