// The engine's operation table: each entry checks its arguments and the engine's state, and calls the engine.
#include "common/log.h"
#include "engine/engine.h"

namespace zel::engine {
namespace {

// The context must not be null, so each entry tests it before coming here.
Engine& EngineOf(ZelEngineCtx* context) {
    return *static_cast<Engine*>(context);
}

// Logs and hands the status back, so a check can refuse in one statement. Entries that return
// ZEL_INVALID_ARG directly do so without a log line.
ZelStatus Refuse(ZelStatus status, const char* message) {
    ZEL_LOGE("%s", message);
    return status;
}

void Destroy(ZelEngineCtx* context) {
    ZEL_LOGD("Destroying context %p", static_cast<void*>(context));
    if (!context) {
        ZEL_LOGE("ERROR: Context is null");
        return;
    }
    // Fetched before the engine is deleted, because the engine is what leads to it. Its release
    // comes last, since Delete still needs it to give the engine's memory back.
    Allocator& allocator = EngineOf(context).allocator();
    Delete(allocator, &EngineOf(context));
    allocator.Release();
    ZEL_LOGD("Released everything");
}

ZelStatus SetConfiguration(ZelEngineCtx* context, const ZelConfiguration* configuration) {
    // No face configurations is a valid request, and the array may then be null.
    if (!context || !configuration || (configuration->faceConfigCount != 0 && !configuration->faceConfigs)) {
        return Refuse(ZEL_INVALID_ARG, "SetConfiguration(),HAL: Invalid configuration specified!");
    }
    if (EngineOf(context).Has(ZEL_FLAG_DETECT_ONLY)) {
        return Refuse(ZEL_NOT_SUPPORTED, "SetConfiguration(),HAL: not supported in CPU face detection only mode!");
    }
    return EngineOf(context).SetConfiguration(*configuration);
}

ZelStatus DetectFaces(ZelEngineCtx* context, int32_t frameId, const ZelImage* frame, int32_t angle) {
    if (!context) return Refuse(ZEL_INVALID_ARG, "DetectFaces: null ZEL Engine context or heap!");
    Engine& engine = EngineOf(context);
    // Unlike ProcessImage, this entry also serves an engine made with ZEL_FLAG_DETECT_ONLY. The
    // pause is tested before the frame, so a paused engine answers ZEL_NOT_SUPPORTED even for a
    // null frame.
    if (engine.paused()) return Refuse(ZEL_NOT_SUPPORTED, "DetectFaces cannot be called while engine is paused!");
    // Needs the qualifier, as the IsWellFormed for face lists in zel::engine hides the one for
    // images.
    if (!frame || !zel::IsWellFormed(*frame)) return ZEL_INVALID_ARG;
    return engine.DetectFaces(frameId, *frame, angle);
}

ZelStatus ProcessImage(ZelEngineCtx* context, int32_t frameId, const ZelImage* frame, ZelFaceList* faces,
                       int32_t angle) {
    ZEL_LOGV("ProcessImage IN, angle:%d", angle);
    if (!context) return Refuse(ZEL_INVALID_ARG, "Null ZEL Engine context or heap!");
    Engine& engine = EngineOf(context);
    if (engine.Has(ZEL_FLAG_DETECT_ONLY)) {
        return Refuse(ZEL_NOT_SUPPORTED, "Process not supported in CPU face detection only mode!");
    }
    if (engine.paused()) return Refuse(ZEL_NOT_SUPPORTED, "Process not supported: the engine is paused!");
    if (!frame) return Refuse(ZEL_INVALID_ARG, "Null image or ZEL context !");
    // A null face list is allowed and leaves the search to the detector. One that is given must be
    // well formed, because ReadFaceList indexes its array by the count.
    if (!zel::IsWellFormed(*frame) || (faces && !IsWellFormed(*faces))) return ZEL_INVALID_ARG;
    return engine.ProcessImage(frameId, *frame, faces, angle);
}

ZelStatus GetFaces(ZelEngineCtx* context, ZelFaceList* faces) {
    if (!context || !faces) return ZEL_INVALID_ARG;
    if (EngineOf(context).paused()) return Refuse(ZEL_NOT_SUPPORTED, "GetFaces not supported: the engine is paused!");
    // The count is read as the room in the caller's array, so it has to be set before the call.
    return IsWellFormed(*faces) ? EngineOf(context).GetFaces(*faces) : ZEL_INVALID_ARG;
}

ZelStatus Pause(ZelEngineCtx* context) {
    return context ? EngineOf(context).Pause() : ZEL_INVALID_ARG;
}

ZelStatus Resume(ZelEngineCtx* context, int32_t width, int32_t height, ZelImageFormat format) {
    // Only the context is checked here; size and format go to the engine as given.
    return context ? EngineOf(context).Resume({width, height}, format) : ZEL_INVALID_ARG;
}

}  // namespace

// Matched to the fields of ZelEngineOps by position, so the order here must follow any change
// there.
const ZelEngineOps kEngineOps = {Destroy, SetConfiguration, DetectFaces, ProcessImage, GetFaces, Pause, Resume};

}  // namespace zel::engine
