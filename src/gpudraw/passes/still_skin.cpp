// The long way, for stills: skin moves towards a guided filter's luma and a blurred chroma, gets part of its fine
// detail back, and is shaded by the difference of two blurs.
#include "gpudraw/activity.h"
#include "gpudraw/passes/blur.h"
#include "gpudraw/passes/level_tables.h"
#include "gpudraw/passes/skin.h"

namespace zel::gpudraw {
namespace {

// Toning fades out over this many of the frame's pixels, as it does in CPU drawing.
constexpr int kToningBlurExtent = 72;

// Weights that keep the skin map but for one channel.
constexpr Vec4 kAllButToning = {1, 0, 1, 1};
constexpr Vec4 kAllButLuma = {1, 1, 0, 1};

// Mixes `other` into the skin map, which keeps `kept` of each of its channels.
ZelStatus GpuAlphaBlendVec4(const PassContext& pass, const ZelDrawTexture& other, const Vec4& kept) {
    Resources& resources = pass.resources;
    ZEL_TRY(Draw(pass.programs[ProgramId::kAlphaBlend], resources.temporary)
                .PartOf(__func__)
                .Bind(Uniform::kSource, resources.skinMap)
                .Bind(Uniform::kSecondSource, other)
                .Set(Uniform::kWeight, kept)
                .Fill());
    std::swap(resources.temporary, resources.skinMap);
    return ZEL_OK;
}

// One axis of the working frame: the picture's samples, then texels that repeat the last of them.
struct SampledAxis {
    std::array<float, 3> texels;  // where the picture begins, where it ends and where the texture ends
    std::array<float, 3> coords;  // the source coordinates there
};

// CPU drawing samples pixel i of the reduced picture bilinearly at i x step, in steps of 1/256 of a pixel.
SampledAxis SampleAxis(int picture, int reduced, int working, int frame) {
    reduced = std::clamp(reduced, 1, working);
    const float step = static_cast<float>((picture * 256) / reduced) / 256;
    // Texel t holds the sample at (t - 1/2) x step, a pixel that lies at (pixel + 1/2) / frame.
    const auto coordAt = [&](float texel) { return ((texel - 0.5f) * step + 0.5f) / static_cast<float>(frame); };
    const float last = coordAt(static_cast<float>(reduced) - 0.5f);
    return {{0, static_cast<float>(reduced), static_cast<float>(working)},
            {coordAt(0), coordAt(static_cast<float>(reduced)), last}};
}

// The picture reduced as CPU drawing reduces it, so that the skin mask and the guided base see the same pixels.
ZelStatus DrawReducedPicture(const PassContext& pass, const ZelDrawTexture& target) {
    const Resources& resources = pass.resources;
    const ZelDrawTexture& frame = pass.frame.current();
    const SampledAxis across =
        SampleAxis(resources.pictureSize.width, resources.reducedPicture.width, target.size.width, frame.size.width);
    const SampledAxis down = SampleAxis(resources.pictureSize.height, resources.reducedPicture.height,
                                        target.size.height, frame.size.height);
    Draw draw(pass.programs[CopyProgramFor(frame)], target);
    draw.Bind(Uniform::kSource, frame);
    const Vec2 scale{2 / static_cast<float>(target.size.width), 2 / static_cast<float>(target.size.height)};
    // The picture, the texels right of it, those below it and the corner: the last samples repeat over the padding.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const float left = across.texels[column] * scale.x - 1, right = across.texels[column + 1] * scale.x - 1;
            const float top = down.texels[row] * scale.y - 1, bottom = down.texels[row + 1] * scale.y - 1;
            if (left == right || top == bottom) continue;
            const float u0 = across.coords[column], u1 = across.coords[column + 1];
            const float v0 = down.coords[row], v1 = down.coords[row + 1];
            const Quad positions = {Vec2{left, top}, Vec2{right, top}, Vec2{right, bottom}, Vec2{left, bottom}};
            const Quad coords = {Vec2{u0, v0}, Vec2{u1, v0}, Vec2{u1, v1}, Vec2{u0, v1}};
            draw.Submit({GL_TRIANGLE_FAN, positions, coords});
        }
    }
    return draw.Finish();
}

ZelStatus BlurSkinMap(const PassContext& pass) {
    const Resources& resources = pass.resources;
    const int toningKernel = (kToningBlurExtent >> resources.downscaleLevel) | 1;
    const bool widensToning = HasToning(pass.params) && toningKernel > kSkinMapBlurKernel;
    // Stills have no history, so its texture is free.
    if (widensToning) {
        ZEL_TRY(SeparableBlur(pass.programs, toningKernel, resources.skinMap, resources.temporary, resources.history));
    }
    ZEL_TRY(
        SeparableBlur(pass.programs, kSkinMapBlurKernel, resources.skinMap, resources.temporary, resources.skinMap));
    return widensToning ? GpuAlphaBlendVec4(pass, resources.history, kAllButToning) : ZEL_OK;
}

// Filters the luma of `downscaled`, guided by itself, into the guided texture.
ZelStatus GpuGuidedFilterY(const PassContext& pass, const ZelDrawTexture& downscaled) {
    const ZelDrawShaderManager& programs = pass.programs;
    const ZelDrawTexture guided = pass.resources.still.guided;
    const ZelDrawTexture lines = pass.resources.temporary;
    const int kernel =
        OddKernel(pass.tuning.Smoothing_Still_GuidedFiltering_Kernel_Weight, downscaled.size.longerSide());
    Filter blur = BoxBlur(kernel);
    blur.step = __func__;
    const Filter statistics{
        .across = ProgramId::kGuidedBoxAcross, .down = ProgramId::kGuidedBoxDown, .kernel = kernel, .step = __func__};

    ZEL_TRY(
        Draw(programs[ProgramId::kGuidedPrepare], guided).PartOf(__func__).Bind(Uniform::kSource, downscaled).Fill());
    ZEL_TRY(SeparableFilter(programs, statistics, guided, pass.resources.temporary, guided));
    ZEL_TRY(Draw(programs[ProgramId::kGuidedCoefficients], lines)
                .PartOf(__func__)
                .Bind(Uniform::kSource, guided)
                .Set(Uniform::kEpsilon, pass.tuning.Smoothing_Still_GuidedFiltering_Epsilon)
                .Fill());
    ZEL_TRY(SeparableFilter(programs, blur, lines, guided, lines));
    return Draw(programs[ProgramId::kGuidedApply], guided)
        .PartOf(__func__)
        .Bind(Uniform::kSource, downscaled)
        .Bind(Uniform::kSecondSource, lines)
        .Fill();
}

ZelStatus BlurFrame(const PassContext& pass, int kernel, const BlurTextures& blur) {
    return SeparableBlur(pass.programs, kernel, pass.frame.current(), blur.temporary, blur.result);
}

// Adds the relief of the 3D look to the small blur. Its failure fails the frame: without the relief the combine would
// shade the face by the blur's blue.
ZelStatus GpuCombineTextures(const PassContext& pass) {
    BlurTextures& small = pass.resources.still.smallBlur;
    ZEL_TRY(Draw(pass.programs[ProgramId::kCombineBlurs], small.temporary)
                .PartOf(__func__)
                .Bind(Uniform::kSource, small.result)
                .Bind(Uniform::kSecondSource, pass.resources.still.mediumBlur.result)
                .Fill());
    std::swap(small.result, small.temporary);
    return ZEL_OK;
}

// The kernel that CPU drawing blurs the picture with, counted in the texels of `blur`.
int ReducedKernel(const PassContext& pass, float weight, const BlurTextures& blur) {
    const int extent = OddKernel(weight, pass.resources.pictureSize.shorterSide());
    const int reduction = std::max(pass.frame.current().size.width / blur.result.size().width, 1);
    return (extent / reduction) | 1;
}

// A failed blur fails the frame, since its texture would still hold an earlier picture.
ZelStatus BlurAtThreeScales(const PassContext& pass) {
    const SmoothingToningTuning& tuning = pass.tuning;
    const StillTextures& still = pass.resources.still;
    // The fine detail that smoothing keeps is what the small blur takes away, so its extent must be the CPU's to
    // the pixel.
    ZEL_TRY(BlurFrame(pass, ReducedKernel(pass, tuning.Smoothing_Still_Sharpening_BlurYsmall_Weight, still.smallBlur),
                      still.smallBlur));
    if (Has3DLook(pass.params)) {
        const int medium = ReducedKernel(pass, tuning.Smoothing_Still_Sharpening_BlurYmedium_Weight, still.mediumBlur);
        ZEL_TRY(BlurFrame(pass, medium, still.mediumBlur));
        ZEL_TRY(GpuCombineTextures(pass));
    }
    return BlurFrame(pass, ReducedKernel(pass, tuning.Smoothing_Still_Sharpening_BlurUV_Weight, still.chromaBlur),
                     still.chromaBlur);
}

// For a map that covers the frame texture evenly, texel centre over texel centre.
Vec4 EvenPlacement(Size map, Size frame) {
    const Vec2 ratio{static_cast<float>(map.width) / static_cast<float>(frame.width),
                     static_cast<float>(map.height) / static_cast<float>(frame.height)};
    return {ratio.x, ratio.y, ratio.x / 2 - 0.5f, ratio.y / 2 - 0.5f};
}

ZelStatus Combine(const PassContext& pass, const WorkingFrame& working) {
    const ProgramId program = pass.mode.takesImages() ? ProgramId::kStillCombine : ProgramId::kStillCombineSync;
    const StillTextures& still = pass.resources.still;
    const SmoothingKnots knots = SmoothingWeightKnots();
    Draw draw(pass.programs[program], pass.frame.scratch());
    draw.Bind(Uniform::kSource, pass.frame.current(), "glBindTexture(0)")
        .Bind(Uniform::kSmallBlur, still.smallBlur.result, "glBindTexture(1)")
        .Bind(Uniform::kChromaBlur, still.chromaBlur.result, "glBindTexture(2)")
        .Set(Uniform::kLookGain, pass.tuning.Still_Sharpening_Details_Max_3DLook)
        .Set(Uniform::kSkinMapPlacement, working.placement)
        .SetArray(Uniform::kKnotLevels, knots.levels)
        .SetArray(Uniform::kKnotWeights, knots.weights)
        .Set(Uniform::kLevelMapPlacement,
             EvenPlacement(pass.resources.levelMap.result.size(), pass.frame.current().size));
    SetToningInputs(pass, draw);
    return draw.Fill();
}

}  // namespace

Result<WorkingFrame> StillWorkingFrame(const PassContext& pass) {
    const Resources& resources = pass.resources;
    if (pass.frame.downscaled()) {
        const ZelDrawTexture& given = *pass.frame.downscaled();
        return WorkingFrame{given, EvenPlacement(given.size, pass.frame.current().size)};
    }
    const ZelDrawTexture target = resources.downscaled;
    ZEL_TRY(DrawReducedPicture(pass, target));
    const Size reduced = resources.reducedPicture;
    const Size picture = resources.pictureSize;
    return WorkingFrame{target,
                        {static_cast<float>(reduced.width) / static_cast<float>(std::max(picture.width, 1)),
                         static_cast<float>(reduced.height) / static_cast<float>(std::max(picture.height, 1)), 0, 0}};
}

ZelStatus DrawStillSkin(const PassContext& pass, const WorkingFrame& working) {
    const ZelDrawTexture& downscaled = working.texture;
    ZEL_TRY(DrawSkinMap(pass, ProgramId::kStillSkinMap, ProgramId::kStillSkinMask, downscaled));
    ZEL_TRY(BlurSkinMap(pass));
    ZEL_TRY(GpuGuidedFilterY(pass, downscaled));
    ZEL_TRY(GpuAlphaBlendVec4(pass, pass.resources.still.guided, kAllButLuma));
    ZEL_TRY(BlurAtThreeScales(pass));
    return Combine(pass, working);
}

}  // namespace zel::gpudraw
