// The road of a camera frame: upload, passes, packing, download.
#include "common/log.h"
#include "gpudraw/activity.h"
#include "gpudraw/engine.h"
#include "gpudraw/frame_transfer.h"

namespace zel::gpudraw {

ZelStatus DrawEngine::ProcessImage(const ZelImage& image, const CorrectionParams& params, ColorEffect effect) {
    const bool uploaded = TakePreProcessed(image.format) && SizeOf(image) == frame_.previewSize;
    if (!IsFrameFormat(image.format)) {
        ZEL_LOGE("ZEL GL: Wrong image format!");
        return ZEL_INVALID_ARG;
    }
    const bool hasWork = HasWork(params, effect);
    const ZelStatus status = hasWork ? DrawAndDownload(image, params, effect, uploaded) : ZEL_OK;
    // The frame in the pipeline would come out late, after frames that are newer.
    if (resources_ && (!hasWork || status != ZEL_OK)) resources_->outputs.DropPendingFrame();
    return status;
}

bool DrawEngine::HasWork(const CorrectionParams& params, ColorEffect effect) const {
    if (!params.analysed) {
        ZEL_LOGV("ZEL GL: invalid corr params received; no processing");
        return false;
    }
    const bool active = HasSkinEffects(params) || HasRgbPasses(params) || HasSlimming(params) || effect.index != 0;
    if (!active && params.dn == 0) {
        ZEL_LOGV("ZEL GL: nothing to process, returning immediately");
        return false;
    }
    if (!params.needsCorrection) {
        ZEL_LOGV("ZEL GL: no faces, the correction is not required!");
        return false;
    }
    return active || mode.still();  // Video is not denoised.
}

ZelStatus DrawEngine::DrawAndDownload(const ZelImage& image, const CorrectionParams& params, ColorEffect effect,
                                      bool uploaded) {
    ZEL_TRY(CheckNotPaused());
    ZEL_TRY_ASSIGN(const ZelImage working, AtPreviewSize(image, frame_.format));
    if (working.format != frame_.format) {
        ZEL_LOGE("ZEL GL: Wrong image format!");
        return ZEL_INVALID_ARG;
    }
    if (const ZelStatus status = DrawIntoOutputSet(working, params, effect, uploaded); status != ZEL_OK) {
        ZEL_LOGE("ZEL GL: ProcessImage error:%d", status);
        return status;
    }

    if (mode.still()) {
        glFinish();
    } else if (!resources_->outputs.SwapSets(fences_)) {
        ZEL_LOGW("ZEL GL: return unprocessed frame");
        return ZEL_OK;
    }
    ZEL_TRY(resources_->outputs.Download(working));
    return SizeOf(working) == SizeOf(image) ? ZEL_OK : Resize(working, image);
}

// `uploaded`: the image is in the plane textures already, and as RGB in the first frame texture.
ZelStatus DrawEngine::DrawIntoOutputSet(const ZelImage& image, const CorrectionParams& params, ColorEffect effect,
                                        bool uploaded) {
    geometry_.BuildFrameGeometry(params, image.format, resources_->coverage);
    const FrameTransfer transfer(programs_, *resources_, image.format);
    if (!uploaded) ZEL_TRY(transfer.UploadPlanes(image));
    if (IsFrameBypass(params) && effect.index == 0) return transfer.PackUploadedPlanes(geometry_);

    PassContext pass = BeginPasses(params);
    if (TakesReducedUpload(params, effect)) {
        ZEL_TRY(transfer.ConvertToRgb(resources_->downscaled));
        pass.frame.StartInPlanes(image.format, resources_->downscaled);
    } else if (!uploaded) {
        ZEL_TRY(transfer.ConvertToRgb(pass.frame.current()));
    }
    ZEL_TRY(ApplyCorrections(pass));
    ZEL_TRY(ApplyColor(pass, effect));
    if (showsOverlay_) {
        ZelDrawTexture picture = pass.frame.current();
        picture.size = frame_.outputSize;  // Without the padding.
        DrawFaceOverlay(pass, frame_.previewSize, picture, view_);
    }
    return transfer.PackFrame(geometry_, pass.frame.current());
}

// When the video skin pass is the only one, it reads the planes itself, and only its small copy needs to be RGB.
bool DrawEngine::TakesReducedUpload(const CorrectionParams& params, ColorEffect effect) const {
    return HasSkinEffects(params) && !mode.smoothsAsStill() && !HasRgbPasses(params) && effect.index == 0 &&
           frame_.format != ZEL_IMG_444_PACKED;
}

// A colour effect takes the place of the tint.
ZelStatus DrawEngine::ApplyColor(PassContext& pass, ColorEffect effect) {
    if (effect.index == 0) return ApplyTint(pass);
    ZEL_TRY(ApplyColorEffect(*colorFilter_, tuning_.colorFilters, effect, pass.frame.current(), pass.frame.scratch()));
    pass.frame.Advance();
    return ZEL_OK;
}

}  // namespace zel::gpudraw
