// The long way, for stills: skin moves towards a guided filter's luma and a blurred chroma, gets part of its fine
// detail back, and is shaded by the difference of two blurs.
#include "gpudraw/activity.h"
#include "gpudraw/passes/blur.h"
#include "gpudraw/passes/skin.h"

namespace zel::gpudraw {
namespace {

// The textures of the small and the medium blur are reduced until this many taps span them.
constexpr int kReducedBlurKernel = 5;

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

// Adds the relief of the 3D look to the small blur.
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

ZelStatus BlurAtThreeScales(const PassContext& pass) {
    const StillTextures& still = pass.resources.still;
    ZEL_TRY(BlurFrame(pass, kReducedBlurKernel, still.smallBlur));
    if (Has3DLook(pass.params)) {
        ZEL_TRY(BlurFrame(pass, kReducedBlurKernel, still.mediumBlur));
        ZEL_TRY(GpuCombineTextures(pass));
    }
    const Size frameSize = pass.frame.current().size;
    const int chromaExtent = OddKernel(pass.tuning.Smoothing_Still_Sharpening_BlurUV_Weight, frameSize.shorterSide());
    const int reduction = frameSize.width / still.chromaBlur.result.size().width;
    return BlurFrame(pass, (chromaExtent / reduction) | 1, still.chromaBlur);
}

ZelStatus Combine(const PassContext& pass) {
    const ProgramId program = pass.mode.takesImages() ? ProgramId::kStillCombine : ProgramId::kStillCombineSync;
    const StillTextures& still = pass.resources.still;
    Draw draw(pass.programs[program], pass.frame.scratch());
    draw.Bind(Uniform::kSource, pass.frame.current(), "glBindTexture(0)")
        .Bind(Uniform::kSmallBlur, still.smallBlur.result, "glBindTexture(1)")
        .Bind(Uniform::kChromaBlur, still.chromaBlur.result, "glBindTexture(2)")
        .Set(Uniform::kLookGain, pass.tuning.Still_Sharpening_Details_Max_3DLook);
    SetToningInputs(pass, draw);
    return draw.Fill();
}

}  // namespace

ZelStatus DrawStillSkin(const PassContext& pass, const ZelDrawTexture& downscaled) {
    ZEL_TRY(DrawSkinMap(pass, ProgramId::kStillSkinMap, ProgramId::kStillSkinMask, downscaled));
    ZEL_TRY(BlurSkinMap(pass));
    ZEL_TRY(GpuGuidedFilterY(pass, downscaled));
    ZEL_TRY(GpuAlphaBlendVec4(pass, pass.resources.still.guided, kAllButLuma));
    ZEL_TRY(BlurAtThreeScales(pass));
    return Combine(pass);
}

}  // namespace zel::gpudraw
