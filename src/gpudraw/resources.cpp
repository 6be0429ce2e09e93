/*
 * Works out the sizes that follow from the caller's frame and makes the textures that have them.
 * createResources derives the frame size, the downscale level and the working size in that order,
 * then passes them to helpers that each make a group of textures. The mode decides which optional
 * groups exist, and the textures of a skipped group stay unmade in the result. The first step that
 * fails ends the creation and hands its status to the caller. A GL context must be current
 * throughout.
 */
#include "gpudraw/resources.h"

#include "common/fixed_point.h"
#include "common/log.h"
#include "common/under_eye_template.h"

namespace zel::gpudraw {
namespace {

// Stills are halved until their longer side is no longer than this, but at most four times.
constexpr int kLongestStillWorkingSide = 640;
constexpr int kMaxStillDownscaleLevel = 4;

// The blurs of stills run over this many texels of a texture reduced to match.
constexpr float kReducedBlurTaps = 5;

constexpr Size kCurveTextureSize{256, 1};

// The shift rounds down: 1081 halved once gives 540, and a side shorter than 2^times becomes 0.
Size Halved(Size size, int times) {
    return {size.width >> times, size.height >> times};
}

// `weight` is the blur's extent as a share of the frame's shorter side.
int BlurReduction(float weight, Size frameSize) {
    const float extent = weight * static_cast<float>(frameSize.shorterSide());
    // A weight of 0.02 on a shorter side of 1080 gives an extent of 21.6 texels; 21.6 / 5 + 0.5 =
    // 4.82, so the reduction is 4. The lower bound of 1 keeps the result usable as a divisor. The
    // upper bound is valid for std::clamp only if the frame has at least one texel each way.
    return std::clamp(SaturatingCast(extent / kReducedBlurTaps + 0.5f), 1, frameSize.shorterSide());
}

ZelStatus CreateBlurTextures(BlurTextures& textures, Size size, GLenum format) {
    ZEL_TRY_ASSIGN(textures.result, OwnedTexture::CreateTarget(size, format));
    ZEL_TRY_ASSIGN(textures.temporary, OwnedTexture::CreateTarget(size, format));
    return ZEL_OK;
}

ZelStatus CreateStillTextures(StillTextures& still, Size frameSize, Size workingSize,
                              const SmoothingToningTuning& tuning) {
    const int small = BlurReduction(tuning.Smoothing_Still_Sharpening_BlurYsmall_Weight, frameSize);
    const int medium = BlurReduction(tuning.Smoothing_Still_Sharpening_BlurYmedium_Weight, frameSize);
    ZEL_LOGI("dsFactorBBsmall: %d, dsFactorBBmedium: %d", small, medium);

    // The chroma blur passes twice the small factor, which can exceed the shorter side and divide
    // it to 0. The floor of 1 keeps such a texture from being empty.
    const auto reducedBy = [frameSize](int factor) {
        return Size{std::max(frameSize.width / factor, 1), std::max(frameSize.height / factor, 1)};
    };
    ZEL_TRY(CreateBlurTextures(still.smallBlur, reducedBy(small), GL_RGB));
    ZEL_TRY(CreateBlurTextures(still.mediumBlur, reducedBy(medium), GL_RGB));
    ZEL_TRY(CreateBlurTextures(still.chromaBlur, reducedBy(2 * small), GL_RGB));
    ZEL_TRY_ASSIGN(still.guided, OwnedTexture::CreateTarget(workingSize, GL_RGB));
    return ZEL_OK;
}

ZelStatus CreatePlaneTextures(PlaneTextures& planes, Size frameSize) {
    ZEL_TRY_ASSIGN(planes.luma, OwnedTexture::CreateSource(frameSize, GL_LUMINANCE));
    // The textures for interleaved and for separate chroma are both made, as the frame's format is
    // not consulted here. A pair takes one two-channel texel, so all three chroma textures have
    // the same size.
    ZEL_TRY_ASSIGN(planes.pairs, OwnedTexture::CreateSource(Halved(frameSize, 1), GL_LUMINANCE_ALPHA));
    ZEL_TRY_ASSIGN(planes.u, OwnedTexture::CreateSource(Halved(frameSize, 1), GL_LUMINANCE));
    ZEL_TRY_ASSIGN(planes.v, OwnedTexture::CreateSource(Halved(frameSize, 1), GL_LUMINANCE));
    return ZEL_OK;
}

ZelStatus CreateCurveTextures(CurveStorage& curves) {
    // Nearest filtering returns a curve entry as it was stored, never a mix of two neighbours.
    ZEL_TRY_ASSIGN(curves.lightTexture, OwnedTexture::CreateSource(kCurveTextureSize, GL_LUMINANCE, GL_NEAREST));
    ZEL_TRY_ASSIGN(curves.colorTexture, OwnedTexture::CreateSource(kCurveTextureSize, GL_RGB, GL_NEAREST));
    return ZEL_OK;
}

ZelStatus CreateWorkTextures(Resources& resources, Size workingSize) {
    // One size and one format for all four, so that passes can swap them without regard to which
    // is which.
    for (OwnedTexture* texture :
         {&resources.downscaled, &resources.temporary, &resources.skinMap, &resources.history}) {
        ZEL_TRY_ASSIGN(*texture, OwnedTexture::CreateTarget(workingSize, GL_RGBA));
    }
    const Size half = Halved(workingSize, 1);
    // Clearing the lowest bit makes both sides even: a working size of 270x480 gives 135x240 and
    // then 134x240. A working side of 4 is the shortest that leaves any texel.
    return CreateBlurTextures(resources.levelMap, {half.width & ~1, half.height & ~1}, GL_RGBA);
}

Result<OwnedTexture> CreateUnderEyeMask(Allocator& allocator) {
    ZEL_TRY_ASSIGN(const OwnedPlane<uint8_t> mask, CreateUnderEyeTemplate(allocator));
    // The texture takes its size from the mask, so UploadPlane fills it completely and has no edge
    // to repeat. The CPU copy lives only until this function returns.
    ZEL_TRY_ASSIGN(OwnedTexture texture, OwnedTexture::CreateSource(mask.size(), GL_LUMINANCE));
    UploadPlane(texture, mask.view());
    return texture;
}

}  // namespace

int DownscaleLevel(DrawMode mode, Size previewSize, const SmoothingToningTuning& tuning) {
    const int32_t side = previewSize.longerSide();
    // Stills get the first level whose limit, 640 doubled once per level, holds the longer side.
    // For 4000 the limits 640, 1280 and 2560 are too small and 5120 is enough, so the level is 3
    // and the side becomes 500.
    if (mode.still()) {
        int level = 0;
        while (level < kMaxStillDownscaleLevel && side > kLongestStillWorkingSide << level) ++level;
        return level;
    }
    // A negative threshold is never reached.
    const auto within = [side](int32_t threshold) { return threshold < 0 || side <= threshold; };
    // Video is halved at least once. The first threshold is tested before the second, so it wins
    // when both hold; with thresholds of 1280 and 1920, a side of 1920 gives 2 and a longer one 3.
    return within(tuning.Log_Down_Threshold1) ? 1 : within(tuning.Log_Down_Threshold2) ? 2 : 3;
}

Result<Owned<Resources>> createResources(Allocator& allocator, DrawMode mode, const FrameFormat& frame,
                                         const SmoothingToningTuning& tuning, bool curveTextures) {
    ZEL_LOGV("createResources preview:%dx%d, view%dx%d", frame.previewSize.width, frame.previewSize.height,
             frame.outputSize.width, frame.outputSize.height);
    ZEL_TRY_ASSIGN(Owned<Resources> resources, New<Resources>(allocator));

    const Size frameSize = mode.takesImages() ? PaddedSize(frame.previewSize) : frame.previewSize;
    resources->coverage = CoordOf({frame.previewSize.width, frame.previewSize.height}, frameSize);
    // The level comes from the caller's size but is applied to the padded one, so padding cannot
    // push a frame over a threshold.
    resources->downscaleLevel = DownscaleLevel(mode, frame.previewSize, tuning);
    const Size workingSize = Halved(frameSize, resources->downscaleLevel);
    resources->pictureSize = frame.previewSize;
    // Starts from the unpadded picture, unlike the working size, and may therefore be smaller than
    // it.
    resources->reducedPicture =
        AlignToChroma(Rect::Of(Halved(frame.previewSize, resources->downscaleLevel)), frame.format).size();

    resources->outputFramebuffer = gl::Framebuffer::Generate();
    for (OwnedTexture& texture : resources->frames) {
        ZEL_TRY_ASSIGN(texture, OwnedTexture::CreateTarget(frameSize, GL_RGB));
    }
    if (mode.smoothsAsStill()) ZEL_TRY(CreateStillTextures(resources->still, frameSize, workingSize, tuning));
    if (!mode.takesTextures()) ZEL_TRY(CreatePlaneTextures(resources->planes, frameSize));
    // Without these textures the curves travel in the arrays of CurveStorage, so the flag must
    // agree with the curve programs that were made.
    if (curveTextures) ZEL_TRY(CreateCurveTextures(resources->curves));
    ZEL_TRY(CreateWorkTextures(*resources, workingSize));
    ZEL_TRY_ASSIGN(resources->underEyeMask, CreateUnderEyeMask(allocator));
    // The outputs follow the caller's output size, which need not match the preview or its
    // padding.
    if (mode.takesImages()) ZEL_TRY(resources->outputs.Create(allocator, mode, frame.outputSize, frame.format));
    return resources;
}

}  // namespace zel::gpudraw
