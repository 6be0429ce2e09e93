// The two synchronous roads: a frame is corrected at once, into the caller's texture or into the window.
#include "common/log.h"
#include "gpudraw/activity.h"
#include "gpudraw/engine.h"
#include "gpudraw/frame_transfer.h"

namespace zel::gpudraw {
namespace {

constexpr bool IsWindow(const ZelDrawTexture& output) {
    return output.name == 0;
}

}  // namespace

// Output and size are settled before anything is uploaded or drawn, so a refused call leaves the
// target untouched.
ZelStatus DrawEngine::ProcessBuffer(const ZelImage& image, const CorrectionParams& params, GLuint outputTexture) {
    // TakePreProcessed runs on every call, even for a format that is refused below. An earlier
    // upload counts only if the image has the preview size; any other size goes through
    // AtPreviewSize and is uploaded here.
    const bool uploaded = TakePreProcessed(image.format) && SizeOf(image) == frame_.previewSize;
    if (image.format != ZEL_IMG_I420 && image.format != ZEL_IMG_YV12 && image.format != ZEL_IMG_NV21) {
        ZEL_LOGE("ZEL GL: Wrong image format!");
        return ZEL_INVALID_ARG;
    }
    ZEL_TRY_ASSIGN(const ZelDrawTexture output, SyncOutput(outputTexture));
    ZEL_TRY_ASSIGN(const ZelImage working, AtPreviewSize(image, image.format));
    if (!uploaded) ZEL_TRY(FrameTransfer(programs_, *resources_, working.format).UploadInputImage(working));

    const Matrix view = IsWindow(output) ? FlippedForWindow(view_) : view_;
    PassContext pass = BeginPasses(params);
    ZEL_TRY(DrawBuffer(pass, output, view));
    return Present(pass, output, view);
}

ZelStatus DrawEngine::ProcessTexture(const TextureInput& input, const CorrectionParams& params, GLuint outputTexture,
                                     ColorEffect effect) {
    ZEL_TRY_ASSIGN(const ZelDrawTexture output, SyncOutput(outputTexture));
    // An empty view ends the call before the frame is started in the caller's texture.
    const std::optional<Matrix> view = ViewOfTexture(input.textureMatrix, IsWindow(output));
    if (!view) return ZEL_INVALID_ARG;

    // A name of 0 means the caller gave no small copy, and the optional stays empty. A given one
    // is taken to have the size of the engine's own downscaled texture; it is not measured.
    std::optional<ZelDrawTexture> downscaled;
    if (input.downscaledTexture != 0) downscaled = {resources_->downscaled.size(), input.downscaledTexture};
    PassContext pass = BeginPasses(params);
    pass.frame.StartInTexture({frame_.previewSize, input.texture, input.target}, downscaled);
    ZEL_TRY(DrawTexture(pass, output, *view, effect));
    return Present(pass, output, *view);
}

Result<ZelDrawTexture> DrawEngine::SyncOutput(GLuint outputTexture) const {
    ZEL_TRY(CheckNotPaused());
    if (frame_.outputSize.empty()) {
        ZEL_LOGE("ZEL GL: Wrong view size!");
        return ZEL_INVALID_ARG;
    }
    if (outputTexture == 0) return ZelDrawTexture{.size = frame_.outputSize};
    // This comes after the test for 0, so an engine that owns its context can still draw into the
    // window.
    if (context_.owns()) return ZEL_NOT_SUPPORTED;  // The caller can have no texture in it.
    return ZelDrawTexture{.size = frame_.outputSize,
                          .name = outputTexture,
                          .framebuffer = resources_->outputFramebuffer.name(),
                          .reattach = true};
}

// A frame that was not analysed skips corrections and tint but is still copied, so the output gets
// a picture either way.
ZelStatus DrawEngine::DrawBuffer(PassContext& pass, const ZelDrawTexture& output, const Matrix& view) {
    geometry_.BuildFrameGeometry(pass.params, ZEL_IMG_NV21, resources_->coverage);
    if (pass.params.analysed) {
        ZEL_TRY(ApplyCorrections(pass));
        ZEL_TRY(ApplyTint(pass));
    }
    return DrawWithFrameGeometry(programs_[ProgramId::kCopyToOutput], geometry_.frame(), pass.frame.current(), output,
                                 view);
}

ZelStatus DrawEngine::DrawTexture(PassContext& pass, const ZelDrawTexture& output, const Matrix& view,
                                  ColorEffect effect) {
    const CorrectionParams& params = pass.params;
    geometry_.BuildFrameGeometry(params, ZEL_IMG_NV21, resources_->coverage);
    // The current frame is looked up at each call, not when the lambda is made. The early return
    // below therefore copies the input as it came, and the later call copies the corrected frame
    // with the program that suits its texture.
    const auto drawFrame = [&](const ZelDrawTexture& target) {
        const ZelDrawTexture& frame = pass.frame.current();
        return DrawWithFrameGeometry(programs_[CopyProgramFor(frame)], geometry_.frame(), frame, target, view);
    };
    if (effect.index == 0 && (!params.analysed || !params.needsCorrection || IsFrameBypass(params))) {
        return drawFrame(output);
    }

    ZEL_TRY(ApplyCorrections(pass));
    if (effect.index == 0) ZEL_TRY(ApplyTint(pass));
    // The view and frame geometry are applied here, so the colour effect works on a picture
    // already laid out for the output. The frame is not advanced in between, because the effect
    // must find this picture in scratch().
    ZEL_TRY(drawFrame(pass.frame.scratch()));
    return ApplyColorEffect(*colorFilter_, tuning_.colorFilters, effect, pass.frame.scratch(), output);
}

ZelStatus DrawEngine::Present(const PassContext& pass, const ZelDrawTexture& output, const Matrix& view) {
    // The overlay has to be drawn before the window is presented, or it would miss the picture
    // being shown. A texture output needs no presenting.
    if (showsOverlay_) DrawFaceOverlay(pass, frame_.previewSize, output, view);
    return IsWindow(output) ? context_.Present() : ZEL_OK;
}

}  // namespace zel::gpudraw
