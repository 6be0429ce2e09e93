// The engine's creation, its sizes, and what its three ways of taking frames share.
#include "gpudraw/engine.h"

#include "common/log.h"
#include "common/resize_image.h"
#include "gpudraw/frame_transfer.h"

namespace zel::gpudraw {
namespace {

constexpr int32_t kShortestSide = 64;

}  // namespace

// Comes before the other operations: the programs need the context and the capabilities that
// InitGl finds. No frame resources are made here, so the engine counts as paused until its sizes
// are set.
ZelStatus DrawEngine::Init(platform::NativeWindow* window) {
    ZEL_LOGI("ZEL GL init: still mode:%d", mode.still());
    if (const ZelStatus status = InitGl(window); status != ZEL_OK) {
        ZEL_LOGE("Can't initialize OpenGL");
        return status;
    }
    const char* cacheDirectory = tuning_.Bin_File_Saving_Path;
    ZEL_TRY(programs_.InitShaders(allocator, mode, capabilities_, cacheDirectory,
                                  "ZEL GL init: binary shader load failed, regenerate bin shaders again!"));

    CfEngine* colorFilter = nullptr;
    const ZelStatus status = CfCreate(&allocator, 0, cacheDirectory, &colorFilter);
    // Ownership is taken before the status is checked, so whatever CfCreate hands out is released
    // with the engine even on failure.
    colorFilter_.reset(colorFilter);
    if (status != ZEL_OK) ZEL_LOGE("Effect engine creation failed");
    return status;
}

// `context_` is filled only when the engine makes its own context; an adopted one stays the
// caller's.
ZelStatus DrawEngine::InitGl(platform::NativeWindow* window) {
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
        ZEL_LOGV("ZEL GL: Existing context found!");
    } else {
        ZEL_LOGI("No current context. Creating context...");
        ZEL_TRY_ASSIGN(context_, gl::OglCtx::CreateOnWindow(window));
    }
    capabilities_ = gl::QueryGlCapabilities();
    if (!capabilities_.npotTextures) {
        ZEL_LOGE("OES_texture_npot extension required!");
        return ZEL_NOT_SUPPORTED;
    }
    // The other modes leave `fences_` as constructed and do not depend on the fence functions
    // being found.
    if (mode.takesImages() && !mode.still()) {
        ZEL_TRY_ASSIGN(fences_, gl::FenceApi::Load());
    }
    return ZEL_OK;
}

// Forgets the sizes and the format too, so the caller has to set them again to resume.
void DrawEngine::Pause() {
    resources_.reset();
    frame_ = {};
}

ZelStatus DrawEngine::SetPreviewSize(Size size) {
    if (!Supports(size)) {
        ZEL_LOGE("Unsupported preview size! (%dx%d)", size.width, size.height);
        return ZEL_INVALID_ARG;
    }
    ZEL_LOGI("setPreviewSize: %dx%d", size.width, size.height);
    frame_.previewSize = size;
    return RecreateResources();
}

ZelStatus DrawEngine::SetOutputSize(Size size) {
    if (!Supports(size)) {
        ZEL_LOGE("Unsupported output size! (%dx%d)", size.width, size.height);
        return ZEL_INVALID_ARG;
    }
    ZEL_LOGI("setOutputSize: %dx%d", size.width, size.height);
    frame_.outputSize = size;
    // In the other modes the size is just remembered, and the resources stay as they are.
    return mode.takesImages() ? RecreateResources() : ZEL_OK;
}

ZelStatus DrawEngine::SetImageFormat(ZelImageFormat format) {
    ZEL_LOGI("setImageFormat: %d", static_cast<int>(format));
    if (!IsFrameFormat(format)) {
        ZEL_LOGE("unsupported format:%d", static_cast<int>(format));
        return ZEL_INVALID_ARG;
    }
    frame_.format = format;
    return RecreateResources();
}

// With a largest texture of 4096, 1920x1080 passes, while 1920x48 fails because 48 is below 64.
bool DrawEngine::Supports(Size size) const {
    return size.shorterSide() >= kShortestSide && size.longerSide() <= capabilities_.maxTextureSize;
}

// Frees the old set first, so that the two are not held at once; if creation then fails, the
// engine is left paused.
ZelStatus DrawEngine::RecreateResources() {
    resources_.reset();
    const bool outputKnown = !frame_.outputSize.empty() && frame_.format != 0;
    // The setters may come in any order: until the last needed value is known, this succeeds and
    // leaves the engine paused.
    if (frame_.previewSize.empty() || (mode.takesImages() && !outputKnown)) return ZEL_OK;

    Result<Owned<Resources>> resources =
        createResources(allocator, mode, frame_, tuning_.smoothingToning, programs_.usesCurveTextures());
    if (!resources.ok()) {
        ZEL_LOGE("Error creating resources!");
        return resources.status();
    }
    resources_ = std::move(*resources);
    return ZEL_OK;
}

ZelStatus DrawEngine::CheckNotPaused() const {
    if (resources_) return ZEL_OK;
    ZEL_LOGE("ZEL GL: Cannot process while paused!");
    return ZEL_NOT_SUPPORTED;
}

// Dereferences `resources_`, so a pause has to be ruled out first.
PassContext DrawEngine::BeginPasses(const CorrectionParams& params) {
    return {mode, programs_, tuning_.smoothingToning, params, *resources_};
}

ZelStatus DrawEngine::PreProcess(const ZelImage& image) {
    if (!resources_) {
        ZEL_LOGE("ZEL GL: Cannot pre-process while paused!");
        return ZEL_NOT_SUPPORTED;
    }
    // Cleared before the checks, so that a call that fails or skips the upload leaves no mark from
    // an earlier frame.
    resources_->preProcessedFormat = 0;
    if (mode.takesTextures()) return ZEL_NOT_SUPPORTED;
    if (!IsFrameFormat(image.format)) {
        ZEL_LOGE("GT_FMT_UNKNOWN");
        return ZEL_INVALID_ARG;
    }
    // The processing call scales such a frame, or refuses it.
    if (SizeOf(image) != frame_.previewSize) return ZEL_OK;

    ZEL_TRY(FrameTransfer(programs_, *resources_, image.format).UploadInputImage(image));
    resources_->preProcessedFormat = image.format;
    return ZEL_OK;
}

// An upload serves the next processing call alone, however that ends.
bool DrawEngine::TakePreProcessed(ZelImageFormat format) {
    // The exchange clears the mark even when the formats differ. The null test comes first because
    // the mark lives in the resources.
    return resources_ && std::exchange(resources_->preProcessedFormat, 0) == format;
}

// The image itself, or a scaled copy in the resize image.
Result<ZelImage> DrawEngine::AtPreviewSize(const ZelImage& image, ZelImageFormat resizedFormat) {
    // An image that already fits keeps its own format; `resizedFormat` applies to the scaled copy
    // alone.
    if (SizeOf(image) == frame_.previewSize) return image;
    if (mode.still()) {
        ZEL_LOGE("ZEL GL: Wrong image size!");
        return ZEL_INVALID_ARG;
    }
    OwnedImage& resized = resources_->resizeImage;
    // Comparing the format is enough, as a change of preview size replaces the resources and this
    // image with them.
    if (resized.view().format != resizedFormat) {
        ZEL_TRY_ASSIGN(resized, OwnedImage::Create(allocator, resizedFormat, frame_.previewSize));
    }
    ZEL_TRY(Resize(image, resized.view()));
    ZEL_LOGV("ZEL GL: resized input to :%dx%d", resized.size().width, resized.size().height);
    // The view points into the resize image, so the next scaled frame overwrites its pixels.
    return resized.view();
}

// ResizeImage, and the one frame format that it does not keep.
ZelStatus DrawEngine::Resize(const ZelImage& source, const ZelImage& destination) {
    if (source.format != ZEL_IMG_444_PACKED || destination.format != ZEL_IMG_444_PACKED) {
        return ResizeImage(source, destination);
    }
    // One set of steps serves all three channels, since 4:4:4 stores chroma at full size.
    const SamplingSteps steps = SamplingSteps::Between(SizeOf(source), SizeOf(destination));
    for (const auto channel : {&YuvChannels::y, &YuvChannels::u, &YuvChannels::v}) {
        ResizeRows(ChannelsOf(source).*channel, ChannelsOf(destination).*channel, steps);
    }
    return ZEL_OK;
}

}  // namespace zel::gpudraw
