/*
 * Carries requests to a single worker thread and brings their status back. Requests wrap their
 * work in a lambda for Call, which posts it and blocks until it is done; SetShowFaceRectangles
 * instead calls the drawing engine directly. Start has to succeed before the other requests,
 * because they use drawEngine_ without testing it. The destructor undoes Start in reverse.
 */
#include "engine/gpu_thread.h"

#include "common/log.h"

namespace zel::engine {

uint32_t DrawEngineFlags(uint32_t createFlags) {
    constexpr uint32_t kEngineFlagMask = 0xFFFF;
    // The caller's low 16 bits are not passed on; the two that matter for drawing are translated
    // one by one.
    return (createFlags & ~kEngineFlagMask) | kDrawInputImage | (createFlags & ZEL_FLAG_STILL ? kDrawStill : 0) |
           (createFlags & ZEL_FLAG_DRAW_OPTION ? kDrawStillSmoothing : 0);
}

// The work may capture locals by reference, since Call does not return before it has run. It must
// not use Call itself: turn_ is already held, and the thread would be waiting for itself.
template <typename Work>
ZelStatus GpuThread::Call(Work work) {
    struct Job {
        Work& work;
        // Starts as a failure, so that work which never ran does not pass for a success.
        ZelStatus status;
    } job{work, ZEL_FAIL};
    const auto run = [](void* argument) {
        Job& posted = *static_cast<Job*>(argument);
        posted.status = posted.work();
    };
    // Held across both the post and the wait, so no second job is posted while this one, which
    // lives on the caller's stack, is in use.
    const std::lock_guard lock(turn_);
    MT2_Run(worker_.get(), run, &job);
    MT2_Wait(worker_.get());
    return job.status;
}

GpuThread::~GpuThread() {
    // There is no worker if Start was not called or could not make one. If only the context or
    // drawing engine failed, the thread still has to be released and joined.
    if (!worker_) return;
    static_cast<void>(Call([this] { return GpuReleaseProc(); }));
    static_cast<void>(MT2_Join(std::move(worker_)));
    ZEL_LOGD("Zel Destroy: Join thread GPU");
}

ZelStatus GpuThread::Start(uint32_t createFlags, const ZelTuningInterface& tuning, Size size, ZelImageFormat format) {
    Result<Owned<MT2_Thread>> worker = MT2_Init(allocator_);
    ZEL_LOGD("Zel Create: Init thread GPU with status %s (%d)", GetStatusName(worker.status()).c_str(),
             worker.status());
    // The worker must be in place before the first Call, which posts to it.
    ZEL_TRY_ASSIGN(worker_, std::move(worker));

    ZEL_TRY(Call([&] { return CreateOglCtx(createFlags, tuning); }));
    return size.empty() ? ZEL_OK : SetSizes(size, format);
}

ZelStatus GpuThread::SetSizes(Size size, ZelImageFormat format) {
    return Call([&] { return GpuSetSizesProc(size, format); });
}

ZelStatus GpuThread::Pause() {
    return Call([this] { return drawEngine_->ops->ZelDrawPause(drawEngine_.get()); });
}

ZelStatus GpuThread::PreProcess(const ZelImage& frame) {
    const ZelStatus status = Call([&] { return drawEngine_->ops->ZelDrawPreProcess(drawEngine_.get(), &frame); });
    if (status != ZEL_OK) ZEL_LOGE("ZEL GPU pre-process image error %d!", status);
    return status;
}

ZelStatus GpuThread::Process(const ZelImage& frame, const CorrectionParams& params, uint32_t effect,
                             uint8_t effectStrength) {
    const ZelStatus status = Call([&] {
        return drawEngine_->ops->ProcessImage(drawEngine_.get(), &frame, &params, static_cast<int32_t>(effect),
                                              effectStrength);
    });
    if (status != ZEL_OK) ZEL_LOGE("GPU process image error %d!", status);
    return status;
}

void GpuThread::SetShowFaceRectangles(int32_t showFaces, int32_t showEyes) {
    drawEngine_->ops->ZelDrawSetShowFaceRectangles(drawEngine_.get(), showFaces, showEyes);
}

ZelStatus GpuThread::CreateOglCtx(uint32_t createFlags, const ZelTuningInterface& tuning) {
    ZEL_TRY_ASSIGN(context_, gl::OglCtx::Create());
    ZelDrawEngine* drawEngine = nullptr;
    const ZelStatus status =
        ZelDrawEngineCreate(&allocator_, nullptr, DrawEngineFlags(createFlags), 0, 0, &tuning, &drawEngine);
    if (status != ZEL_OK) ZEL_LOGE("Draw engine creation error:%d! ", status);
    // Done after a failure too, so anything handed back has an owner.
    drawEngine_.reset(drawEngine);
    return status;
}

ZelStatus GpuThread::GpuSetSizesProc(Size size, ZelImageFormat format) {
    const auto logged = [](ZelStatus status, const char* message) {
        if (status != ZEL_OK) ZEL_LOGE("%s", message);
        return status;
    };
    ZelDrawEngine* const draw = drawEngine_.get();
    // The first refusal ends the sequence, and settings already accepted are not undone.
    ZEL_TRY(
        logged(draw->ops->setPreviewSize(draw, size.width, size.height), "ZEL GL: Unsupported preview size specified"));
    ZEL_TRY(
        logged(draw->ops->setOutputSize(draw, size.width, size.height), "ZEL GL: Unsupported output size specified"));
    return logged(draw->ops->setImageFormat(draw, format), "ZEL GL: Invalid or unsupported format specified");
}

ZelStatus GpuThread::GpuReleaseProc() {
    // The drawing engine goes first, while the context that its GL objects belong to still exists.
    drawEngine_.reset();
    context_ = {};
    return ZEL_OK;
}

}  // namespace zel::engine
