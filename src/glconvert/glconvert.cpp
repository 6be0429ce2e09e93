// The conversion engine and its operation table.
#include "glconvert/glconvert.h"

#include "common/image.h"
#include "common/log.h"
#include "gl/context.h"
#include "gl/downloader.h"
#include "gl/errors.h"
#include "gl/texture.h"
#include "glconvert/shader_manager.h"

namespace zel::glconvert {
namespace {

ZelStatus LogProcessError(ZelStatus status) {
    if (status != ZEL_OK) ZEL_LOGE("QzGl: Process error: %d", status);
    return status;
}

constexpr bool IsCalibration(uint32_t flags) {
    return (flags & kQzGlModeMask) == kQzGlCalibration;
}

// Draws each camera texture into output_, a texture of its own, and downloads the result into the
// caller's image. Callers hold only the QzGlEngine base, which carries the operation table. The
// functions in that table cast it back, which holds because QzGlEngineCreate makes Converters.
class Converter : public QzGlEngine {
public:
    Converter(const QzGlEngineOps& operations, Allocator& allocator, uint32_t flags)
        : QzGlEngine{&operations}, allocator_(allocator), flags_(flags) {}

    ZelStatus Init(platform::NativeWindow* window, const char* cacheDirectory) {
        const char* retryWarning = "QzGlEngineCreate: binary shader load failed, regenerate bin shaders again!";
        // A calibration engine creates no context, so the caller's must be current before the
        // shaders are made. Such an engine only prepares shaders: Check refuses its frames.
        if (!IsCalibration(flags_)) {
            ZEL_TRY(EnsureContext(window));
            retryWarning = "QZ GL init: binary shader load failed, regenerate bin shaders again!";
        }
        ZEL_TRY_ASSIGN(shaders_, QzGlShaderManager::InitShaders(allocator_, cacheDirectory, retryWarning));
        return ZEL_OK;
    }

    ZelStatus Process(const CameraTexture& texture, const ZelImage& image) {
        // The order matters: Check rejects what the later steps do not handle, SetOutputSize
        // provides the target, and Draw fills it before the download.
        ZEL_TRY(LogProcessError(Check(texture, image)));
        ZEL_TRY(SetOutputSize(SizeOf(image)));
        // Both ZEL_IMG_444_PACKED4 and ZEL_IMG_I420 ask for YUV drawing; of the formats that pass
        // Check, only RGBA does not.
        ZEL_TRY(LogProcessError(Draw(texture, image.format != ZEL_IMG_RGBA)));
        // The other downloaders read through GL, which waits by itself.
        if (downloaderKind() == gl::DownloaderKind::kGraphicBuffer) glFinish();
        return output_.Download(0, image);
    }

    GLuint outputTexture() const { return output_.name(); }
    Allocator& allocator() const { return allocator_; }

private:
    gl::DownloaderKind downloaderKind() const { return gl::DownloaderKindOf(flags_); }

    ZelStatus EnsureContext(platform::NativeWindow* window) {
        // A context that is already current is used as it is and stays the caller's; context_ then
        // remains empty.
        if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
            ZEL_LOGI("Existing context found!");
            return ZEL_OK;
        }
        ZEL_LOGW("No current context. Creating context...");
        ZEL_TRY_ASSIGN(context_, gl::OglCtx::CreateOnWindow(window));
        return ZEL_OK;
    }

    ZelStatus Check(const CameraTexture& texture, const ZelImage& image) const {
        const bool knownFormat =
            image.format == ZEL_IMG_RGBA || image.format == ZEL_IMG_444_PACKED4 || image.format == ZEL_IMG_I420;
        if (IsCalibration(flags_) || SizeOf(image).empty() || !knownFormat) return ZEL_NOT_SUPPORTED;
        return texture.target == GL_TEXTURE_2D || texture.target == GL_TEXTURE_EXTERNAL_OES ? ZEL_OK : ZEL_INVALID_ARG;
    }

    // After a failure there is no output, and the next frame tries again.
    ZelStatus SetOutputSize(Size size) {
        // The format and the downloader kind are fixed for the converter's life, so the size alone
        // decides whether the texture is reused. A run of 640x480 frames creates it once, and a
        // 1280x720 frame then replaces it.
        if (output_ && output_.size() == size) return ZEL_OK;
        ZEL_LOGI("QzGl:SetOutputSize: %dx%d", size.width, size.height);
        // The old texture is given up before the new one is made, so the converter does not hold
        // both at once.
        output_ = {};
        ZEL_LOGI("QzGl: outTex created: %dx%d", size.width, size.height);
        Result<gl::SharedTexture> output =
            gl::SharedTexture::Create(allocator_, downloaderKind(), size, ZEL_IMG_444_PACKED4);
        if (!output.ok()) {
            ZEL_LOGE("QzGl:Error creating resources!");
            return output.status();
        }
        output_ = std::move(*output);
        return ZEL_OK;
    }

    ZelStatus Draw(const CameraTexture& texture, bool toYuv) const {
        // bindToFBO leaves the framebuffer bound, which is how the shaders come to draw into
        // output_.
        if (gl::bindToFBO(output_.framebuffer(), output_.name()) != GL_FRAMEBUFFER_COMPLETE) return ZEL_FAIL;
        return gl::GlErrorToStatus(shaders_.Draw(texture, toYuv, output_.size()));
    }

    Allocator& allocator_;
    const uint32_t flags_;
    gl::OglCtx context_;  // Only one of its own; it outlives the GL objects below.
    QzGlShaderManager shaders_;
    gl::SharedTexture output_;
};

void QzGlEngineDestroy(QzGlEngine* engine) {
    // The converter has kept the allocator that made it, so that it can be freed through the same
    // one. A null engine is ignored.
    if (auto* converter = static_cast<Converter*>(engine)) Delete(converter->allocator(), converter);
}

ZelStatus QzGlProcess(QzGlEngine* engine, const float* textureMatrix, uint32_t texture, uint32_t target,
                      const ZelImage* image) {
    if (!engine || !textureMatrix || !image) return ZEL_INVALID_ARG;
    return static_cast<Converter*>(engine)->Process({texture, target, textureMatrix}, *image);
}

QzGlEngine* QzGlReserved(QzGlEngine* engine) {
    return engine;
}

uint32_t QzGlGetOutputTexture(QzGlEngine* engine) {
    return engine ? static_cast<Converter*>(engine)->outputTexture() : 0;
}

// The order must follow the members of QzGlEngineOps. Engines keep the address of this table.
constexpr QzGlEngineOps kOps{QzGlEngineDestroy, QzGlProcess, QzGlReserved, QzGlGetOutputTexture};

}  // namespace
}  // namespace zel::glconvert

ZelStatus zel::QzGlEngineCreate(Allocator* allocator, platform::NativeWindow* window, uint32_t flags, uint32_t,
                                uint32_t, const ZelTuningInterface* tuning, QzGlEngine** engine) {
    using namespace glconvert;
    if (!engine) return ZEL_INVALID_ARG;
    *engine = nullptr;
    // The caller's pointer is already null here, so this and each later failure hands out no
    // engine.
    if (!allocator || !tuning) return ZEL_INVALID_ARG;

    if (IsCalibration(flags)) ZEL_LOGW("QzGlEngineCreate: do calibration!");
    // The allocator goes in twice: first to allocate the object, then as a constructor argument
    // for the converter's own use.
    Result<Owned<Converter>> converter = New<Converter>(*allocator, kOps, *allocator, flags);
    if (!converter.ok()) {
        if (IsCalibration(flags)) ZEL_LOGE("QzGlEngineCreate: no memory for generating binary shaders!");
        return converter.status();
    }
    // The converter is still owned here, so a failed Init destroys it on return; release hands it
    // to the caller only after success.
    ZEL_TRY((*converter)->Init(window, tuning->Bin_File_Saving_Path));
    *engine = converter->release();
    return ZEL_OK;
}
