// The operation table and the create function: they check arguments and call the engine.
#include "common/log.h"
#include "gpudraw/engine.h"

namespace zel::gpudraw {
namespace {

// Null for an engine that was made for calibration.
DrawEngine* EngineOf(ZelDrawEngine* handle) {
    // Both kinds of engine begin with a DrawHandle, so its mode can be read before the real type
    // is known. The cast to DrawEngine is valid only once the mode has ruled out calibration.
    auto* base = static_cast<DrawHandle*>(handle);
    return base && !base->mode.calibrates() ? static_cast<DrawEngine*>(base) : nullptr;
}

// The null test has to come first, as IsWellFormed takes a reference.
bool IsImage(const ZelImage* image) {
    return image && IsWellFormed(*image);
}

void ZelDrawEngineDestroy(ZelDrawEngine* handle) {
    // EngineOf gives null both for a calibration engine and for a null handle. The second branch
    // tells them apart: a null handle stays null through the cast, and nothing is deleted. Each
    // branch deletes through the concrete type, so that the right destructor runs.
    if (DrawEngine* engine = EngineOf(handle)) {
        Delete(engine->allocator, engine);
    } else if (auto* calibration = static_cast<CalibrationEngine*>(handle)) {
        Delete(calibration->allocator, calibration);
    }
}

ZelStatus ZelDrawPause(ZelDrawEngine* handle) {
    // With no drawing engine there is nothing to free, so that counts as success, unlike in the
    // setters below.
    if (DrawEngine* engine = EngineOf(handle)) engine->Pause();
    return ZEL_OK;
}

ZelStatus setPreviewSize(ZelDrawEngine* handle, int32_t width, int32_t height) {
    DrawEngine* engine = EngineOf(handle);
    // A null handle and a calibration engine get the same answer. The limits on the size are left
    // to the engine.
    return engine ? engine->SetPreviewSize({width, height}) : ZEL_INVALID_ARG;
}

ZelStatus setOutputSize(ZelDrawEngine* handle, int32_t width, int32_t height) {
    DrawEngine* engine = EngineOf(handle);
    return engine ? engine->SetOutputSize({width, height}) : ZEL_INVALID_ARG;
}

ZelStatus setImageFormat(ZelDrawEngine* handle, ZelImageFormat format) {
    DrawEngine* engine = EngineOf(handle);
    return engine ? engine->SetImageFormat(format) : ZEL_INVALID_ARG;
}

void ZelDrawSetOrientation(ZelDrawEngine* handle, int32_t mirror, int32_t orientation) {
    // The codes become a matrix here, so the engine is handed only the finished view.
    if (DrawEngine* engine = EngineOf(handle)) engine->SetView(ViewMatrix(mirror == 1, orientation));
}

void ZelDrawSetShowFaceRectangles(ZelDrawEngine* handle, int32_t showFaces, int32_t showEyes) {
    // Any nonzero value counts as on, whereas the mirror argument above has to be exactly 1.
    if (DrawEngine* engine = EngineOf(handle)) engine->ShowOverlay(showFaces != 0 || showEyes != 0);
}

ZelStatus ZelDrawPreProcess(ZelDrawEngine* handle, const ZelImage* image) {
    DrawEngine* engine = EngineOf(handle);
    return engine && IsImage(image) ? engine->PreProcess(*image) : ZEL_INVALID_ARG;
}

// Buffers get no colour effect.
ZelStatus ZelDrawProcessBuffer(ZelDrawEngine* handle, const ZelImage* image, const CorrectionParams* params,
                               uint32_t outputTexture, int32_t /*effect*/, uint8_t /*effectStrength*/) {
    DrawEngine* engine = EngineOf(handle);
    // Arguments are checked before the mode, so a malformed image gives ZEL_INVALID_ARG even on an
    // engine that takes no buffers.
    if (!engine || !params || !IsImage(image)) return ZEL_INVALID_ARG;
    if (!engine->mode.takesBuffers()) return ZEL_NOT_SUPPORTED;
    return engine->ProcessBuffer(*image, *params, outputTexture);
}

ZelStatus ZelDrawProcessTexture(ZelDrawEngine* handle, const float* textureMatrix, uint32_t texture,
                                uint32_t textureTarget, const CorrectionParams* params, uint32_t downscaledTexture,
                                uint32_t outputTexture, int32_t effect, uint8_t effectStrength) {
    DrawEngine* engine = EngineOf(handle);
    if (!engine || !textureMatrix || !params) return ZEL_INVALID_ARG;
    if (!engine->mode.takesTextures()) return ZEL_NOT_SUPPORTED;
    // Other targets, such as cube maps or arrays, are turned away before the engine sees them.
    if (textureTarget != GL_TEXTURE_2D && textureTarget != GL_TEXTURE_EXTERNAL_OES) return ZEL_INVALID_ARG;

    TextureInput input{{}, texture, textureTarget, downscaledTexture};
    // Reads as many floats as the matrix holds, so the caller's array must be at least that long.
    // The engine works on this copy, not on the caller's pointer.
    std::copy_n(textureMatrix, input.textureMatrix.size(), input.textureMatrix.begin());
    return engine->ProcessTexture(input, *params, outputTexture, {effect, effectStrength});
}

ZelStatus ProcessImage(ZelDrawEngine* handle, const ZelImage* image, const CorrectionParams* params, int32_t effect,
                       uint8_t effectStrength) {
    DrawEngine* engine = EngineOf(handle);
    // Here the mode is checked before the other arguments: an engine without image input answers
    // ZEL_NOT_SUPPORTED even when the image is null. A null engine falls through to the next line.
    if (engine && !engine->mode.takesImages()) return ZEL_NOT_SUPPORTED;
    if (!engine || !params || !IsImage(image)) return ZEL_INVALID_ARG;
    return engine->ProcessImage(*image, *params, {effect, effectStrength});
}

// The entries are matched by position, so their order must be that of ZelDrawEngineOps. Swapping
// two of the same type, such as setPreviewSize and setOutputSize, would compile without complaint.
// Every handle points to this one table, which lives as long as the program.
constexpr ZelDrawEngineOps kOps = {
    ZelDrawEngineDestroy,
    ZelDrawPause,
    setPreviewSize,
    setOutputSize,
    setImageFormat,
    ZelDrawSetOrientation,
    ZelDrawSetShowFaceRectangles,
    ZelDrawPreProcess,
    ZelDrawProcessBuffer,
    ZelDrawProcessTexture,
    ProcessImage,
};

// Makes an engine that holds shader programs but no drawing state. Initialising them is the whole
// of the calibration, so it has finished by the time the handle is returned.
Result<ZelDrawEngine*> CreateForCalibration(const DrawHandle& handle, const ZelTuningInterface& tuning) {
    ZEL_LOGW("ZelDrawEngineCreate: do calibration!");
    Result<Owned<CalibrationEngine>> engine = New<CalibrationEngine>(handle.allocator, handle);
    if (!engine.ok()) {
        ZEL_LOGE("ZelDrawEngineCreate: no memory for generating binary shaders!");
        return engine.status();
    }
    // A failure returns while the Owned still holds the engine, which frees it.
    ZEL_TRY((*engine)->programs.InitShaders(
        handle.allocator, handle.mode, gl::QueryGlCapabilities(), tuning.Bin_File_Saving_Path,
        "ZelDrawEngineCreate: binary shader load failed, regenerate bin shaders again!"));
    // Gives up ownership: from here on the handle is freed only by Destroy.
    return engine->release();
}

Result<ZelDrawEngine*> CreateForDrawing(const DrawHandle& handle, const ZelTuningInterface& tuning,
                                        platform::NativeWindow* window) {
    Result<Owned<DrawEngine>> engine = New<DrawEngine>(handle.allocator, handle, tuning);
    if (!engine.ok()) {
        ZEL_LOGE("ZelDrawEngineCreate: no memory!");
        return engine.status();
    }
    // Construction and Init are separate steps, because only Init returns a status for the
    // failures of setting up. On failure the Owned frees the half-made engine.
    if (const ZelStatus status = (*engine)->Init(window); status != ZEL_OK) {
        ZEL_LOGE("ZelDrawEngineCreate: Beautifier init failed!");
        return status;
    }
    return engine->release();
}

}  // namespace
}  // namespace zel::gpudraw

namespace zel {

ZelStatus ZelDrawEngineCreate(Allocator* allocator, platform::NativeWindow* window, uint32_t flags,
                              uint32_t /*ignored*/, uint32_t /*reserved*/, const ZelTuningInterface* tuning,
                              ZelDrawEngine** engine) {
    if (!allocator || !tuning || !engine) return ZEL_INVALID_ARG;
    *engine = nullptr;
    const gpudraw::DrawMode mode{flags};
    // This applies to calibration as well, since the mode is asked about that only further down.
    if (!mode.takesTextures() && !mode.takesBuffers() && !mode.takesImages()) {
        ZEL_LOGE("ZelDrawEngineCreate: invalid inputMode!");
        return ZEL_INVALID_ARG;
    }
    // The common head of both kinds of engine: the table, the allocator and the mode. It is a
    // local that the create functions pass on to the engine's constructor.
    const gpudraw::DrawHandle handle{{&gpudraw::kOps}, *allocator, mode};
    // On failure *engine keeps the null set above. The window matters only for drawing;
    // calibration is not given it.
    ZEL_TRY_ASSIGN(*engine, mode.calibrates() ? gpudraw::CreateForCalibration(handle, *tuning)
                                              : gpudraw::CreateForDrawing(handle, *tuning, window));
    return ZEL_OK;
}

}  // namespace zel
