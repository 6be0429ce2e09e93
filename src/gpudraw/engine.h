// The objects behind a ZelDrawEngine.
#pragma once

#include <atomic>

#include "colorfilters/colorfilters.h"
#include "gl/context.h"
#include "gl/fence.h"
#include "gpudraw/frame_geometry.h"
#include "gpudraw/passes/passes.h"

namespace zel::gpudraw {

// What the two kinds of engine have in common; the mode tells which one it is.
struct DrawHandle : ZelDrawEngine {
    Allocator& allocator;
    DrawMode mode;
};

// Makes the programs, so that their cache gets written, and draws nothing.
struct CalibrationEngine : DrawHandle {
    explicit CalibrationEngine(const DrawHandle& handle) : DrawHandle(handle) {}

    ZelDrawShaderManager programs;
};

// A frame in the caller's texture.
struct TextureInput {
    Matrix textureMatrix;
    GLuint texture;
    GLenum target;
    GLuint downscaledTexture;  // 0 for none.
};

// The operations are described in gpudraw.h. Images arrive well formed, and in the input mode that they belong to.
class DrawEngine : public DrawHandle {
public:
    DrawEngine(const DrawHandle& handle, const ZelTuningInterface& tuning) : DrawHandle(handle), tuning_(tuning) {}

    ZelStatus Init(platform::NativeWindow* window);

    void Pause();
    ZelStatus SetPreviewSize(Size size);
    ZelStatus SetOutputSize(Size size);
    ZelStatus SetImageFormat(ZelImageFormat format);
    void SetView(const Matrix& view) { view_ = view; }
    void ShowOverlay(bool shown) { showsOverlay_ = shown; }

    ZelStatus PreProcess(const ZelImage& image);
    ZelStatus ProcessImage(const ZelImage& image, const CorrectionParams& params, ColorEffect effect);
    ZelStatus ProcessBuffer(const ZelImage& image, const CorrectionParams& params, GLuint outputTexture);
    ZelStatus ProcessTexture(const TextureInput& input, const CorrectionParams& params, GLuint outputTexture,
                             ColorEffect effect);

private:
    // engine.cpp
    ZelStatus InitGl(platform::NativeWindow* window);
    bool Supports(Size size) const;
    ZelStatus RecreateResources();
    ZelStatus CheckNotPaused() const;
    PassContext BeginPasses(const CorrectionParams& params);
    bool TakePreProcessed(ZelImageFormat format);
    Result<ZelImage> AtPreviewSize(const ZelImage& image, ZelImageFormat resizedFormat);
    static ZelStatus Resize(const ZelImage& source, const ZelImage& destination);

    // process_image.cpp
    bool HasWork(const CorrectionParams& params, ColorEffect effect) const;
    ZelStatus DrawAndDownload(const ZelImage& image, const CorrectionParams& params, ColorEffect effect, bool uploaded);
    ZelStatus DrawIntoOutputSet(const ZelImage& image, const CorrectionParams& params, ColorEffect effect,
                                bool uploaded);
    bool TakesReducedUpload(const CorrectionParams& params, ColorEffect effect) const;
    ZelStatus ApplyColor(PassContext& pass, ColorEffect effect);

    // process_sync.cpp
    Result<ZelDrawTexture> SyncOutput(GLuint outputTexture) const;
    ZelStatus DrawBuffer(PassContext& pass, const ZelDrawTexture& output, const Matrix& view);
    ZelStatus DrawTexture(PassContext& pass, const ZelDrawTexture& output, const Matrix& view, ColorEffect effect);
    ZelStatus Present(const PassContext& pass, const ZelDrawTexture& output, const Matrix& view);

    ZelTuningInterface tuning_;

    // What follows the context needs it, also to be destroyed.
    gl::OglCtx context_;
    gl::GlCapabilities capabilities_;
    gl::FenceApi fences_;  // Only for video in images.
    ZelDrawShaderManager programs_;
    Component<CfEngine> colorFilter_;
    Owned<Resources> resources_;  // Null while paused.

    FrameFormat frame_;
    FrameGeometry geometry_;
    Matrix view_ = kIdentityMatrix;
    std::atomic<bool> showsOverlay_ = false;
};

}  // namespace zel::gpudraw
