/*
 * Smooths and tones the skin in a fixed order: the working frame, the level map, then the skin
 * draw for stills or video. The maps are passed on through the shared Resources, so each must be
 * drawn before the step that binds it. The frame advances only once the last draw has succeeded.
 */
#include "gpudraw/passes/skin.h"

#include <cmath>

#include "common/fixed_point.h"
#include "gpudraw/activity.h"
#include "gpudraw/passes/level_map.h"
#include "gpudraw/passes/passes.h"

namespace zel::gpudraw {
namespace {

constexpr float kHistoryWeight = 0.5f;

ZelStatus DrawSkinMapPass(const PassContext& pass, ProgramId program, const ZelDrawTexture& downscaled) {
    const SkinToneModel& model = pass.params.skinTone;
    std::array<float, 9> axes;
    // Flattens the axes row by row: entry 5 is axes[1][2].
    for (size_t i = 0; i < axes.size(); ++i) axes[i] = static_cast<float>(model.axes[i / 3][i % 3]);

    // The history texture is bound even when it holds no toning history; its weight is then 0
    // instead of a half.
    return Draw(pass.programs[program], pass.resources.skinMap)
        .Clear()
        .Bind(Uniform::kSource, downscaled, "glBindTexture-1")
        .Bind(Uniform::kHistory, pass.resources.history, "glBindTexture-2")
        .Set(Uniform::kHistoryWeight, pass.resources.hasToningHistory ? kHistoryWeight : 0.0f)
        .Set(Uniform::kLumaFloor, SaturatingCast(model.lumaFloor))
        .SetArray(Uniform::kAxes, axes)
        .Set(Uniform::kMeanOnAxis0, static_cast<float>(model.meanOnAxis0))
        .Set(Uniform::kMeanOnAxis1, static_cast<float>(model.meanOnAxis1))
        .Set(Uniform::kToneOffset, static_cast<float>(model.toneOffset))
        .Set(Uniform::kSpreadLimit, static_cast<float>(model.spreadLimit))
        .Fill();
}

}  // namespace

ZelStatus DrawSkinMap(const PassContext& pass, ProgramId map, ProgramId mask, const ZelDrawTexture& downscaled) {
    ZEL_TRY(DrawSkinMapPass(pass, map, downscaled));
    if (!HasSmoothing(pass.params)) return ZEL_OK;

    Resources& resources = pass.resources;
    // The mask reads the skin map and so cannot draw into it. It draws into the temporary texture,
    // and the swap below makes that the skin map.
    ZEL_TRY(Draw(pass.programs[mask], resources.temporary)
                .Clear()
                .Bind(Uniform::kSource, downscaled, "glUniform1i")
                .Bind(Uniform::kSkinMap, resources.skinMap, "glUniform1i")
                .Set(Uniform::kSourceSize, downscaled.size)
                .Fill());
    // The texture behind resources.skinMap changes here, so callers must look it up after this
    // call and not keep one from before.
    std::swap(resources.temporary, resources.skinMap);
    return ZEL_OK;
}

void SetToningInputs(const PassContext& pass, Draw& draw) {
    draw.Bind(Uniform::kSkinMap, pass.resources.skinMap)
        .Bind(Uniform::kLevelMap, pass.resources.levelMap.result)
        .Set(Uniform::kOverallSaturation, pass.tuning.Toning_Saturation_Overall)
        .Set(Uniform::kSkinType, static_cast<float>(pass.params.sktoty));
    // Guards the index below. For a type beyond the table neither saturation nor tone curve is set
    // here, though the shader has been given the type.
    if (pass.params.sktoty >= pass.tuning.toningTypes.size()) return;

    const ToningTypeTuning& type = pass.tuning.toningTypes[pass.params.sktoty];
    // A NaN saturation moves nothing, as on the CPU; in the shader it would turn every toned sample into NaN.
    const auto saturation = [](float value) { return std::isnan(value) ? 0.0f : value; };
    draw.Set(Uniform::kSaturation,
             Vec2{saturation(type.Toning_Still_Saturation_U), saturation(type.Toning_Still_Saturation_V)})
        .Set(Uniform::kToneCurve, type.Toning_K);
}

ZelStatus ApplySmoothingAndToning(PassContext& pass) {
    if (!HasSkinEffects(pass.params)) return ZEL_OK;
    const bool still = pass.mode.smoothsAsStill();
    // Comes before the working frame, whose placement is measured against the size of current(). A
    // reduced copy that came with the frame survives the import.
    if (still) ZEL_TRY(ImportFrame(pass));

    if (still) {
        ZEL_TRY_ASSIGN(const WorkingFrame working, StillWorkingFrame(pass));
        // Has to precede the skin draw, whose combine binds this map through SetToningInputs.
        ZEL_TRY(DrawLevelMap(pass));
        ZEL_TRY(DrawStillSkin(pass, working));
    } else {
        // Video does not import the frame, which may still be in the caller's texture or in the
        // planes. If a reduced copy has to be drawn, it is averaged in the modes that take
        // textures and sampled in the others.
        ZEL_TRY_ASSIGN(const ZelDrawTexture downscaled, DownscaledFrame(pass, pass.mode.takesTextures()));
        ZEL_TRY(DrawLevelMap(pass));
        ZEL_TRY(DrawVideoSkin(pass, downscaled));
    }
    // Both skin draws leave their result in the scratch texture and read current() until then.
    // Advancing also drops the reduced copy, which shows the uncorrected frame.
    pass.frame.Advance();
    return ZEL_OK;
}

}  // namespace zel::gpudraw
