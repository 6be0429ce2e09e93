// The engine's life: creation, pause, resumption and release.
#include "engine/engine.h"

#include <cstring>

#include "common/log.h"
#include "engine/tuning/tuning_reader.h"
#include "engine/version.h"

// Logs a failed step of creation with the status's name, and returns the status.
#define ZEL_TRY_CREATE(expression, message)                                     \
    do {                                                                        \
        if (const ZelStatus failure = (expression); failure != ZEL_OK) {        \
            ZEL_LOGE("%s: " message, kLogName, GetStatusName(failure).c_str()); \
            return failure;                                                     \
        }                                                                       \
    } while (false)

namespace zel::engine {
namespace {

constexpr char kLogName[] = "ZelEngineCreate";

// A zero side stands for paused.
bool IsLegalSize(Size size) {
    return size.shorterSide() >= 0 && size.longerSide() <= kLongestImageSide;
}

Result<Owned<ZelTuningInterface>> ReadTuning(Allocator& allocator, const char* xml) {
    ZEL_TRY_ASSIGN(Owned<ZelTuningInterface> tuning, New<ZelTuningInterface>(allocator));
    Buffer<char> copy;  // The reader destroys its text.
    if (xml) {
        ZEL_TRY_ASSIGN(copy, Buffer<char>::Create(allocator, std::strlen(xml) + 1));
        std::memcpy(copy.data(), xml, copy.size());
    }
    if (ZelExtractTuningInterface(&allocator, copy.data(), tuning.get()) != ZEL_OK) {
        ZEL_LOGE("%s: Invalid xml string!", kLogName);
        return ZEL_INVALID_ARG;
    }
    return tuning;
}

template <typename T>
ZelStatus Keep(Result<T> result, T& owner) {
    ZEL_TRY_ASSIGN(owner, std::move(result));
    return ZEL_OK;
}

ZelStatus CreateCpuEngine(Allocator& allocator, uint32_t createFlags, const ZelTuningInterface& tuning,
                          Component<ZelCpuEngine>& owner) {
    const uint32_t mode = (createFlags & ZEL_FLAG_STILL ? kCpuEngineStillMode : 0) |
                          (createFlags & ZEL_FLAG_CPU_MODE_HI ? kCpuEngineFullToning : 0);
    ZelCpuEngine* cpuEngine = nullptr;
    ZEL_TRY(ZelCpuEngineCreate(&allocator, mode, &tuning, &cpuEngine));
    owner.reset(cpuEngine);
    return ZEL_OK;
}

ZelStatus CreateCpuDraw(Allocator& allocator, const ZelTuningInterface& tuning, Component<CpuDrawEngine>& owner) {
    CpuDrawEngine* cpuDraw = nullptr;
    const ZelStatus status = CpuDrawEngineCreate(&allocator, &tuning, &cpuDraw);
    if (status != ZEL_OK) ZEL_LOGE("CpuDraw engine creation error: %s (%d)", GetStatusName(status).c_str(), status);
    owner.reset(cpuDraw);
    return status;
}

ZelStatus SetPreviewSize(ZelCpuEngine& cpuEngine, Size size) {
    return cpuEngine.ops->SetPreviewSize(&cpuEngine, size.width, size.height);
}

ZelStatus StartWorker(JobWorker& worker, Allocator& allocator, const char* purpose) {
    const ZelStatus status = worker.Start(allocator);
    if (status != ZEL_OK) {
        ZEL_LOGE("%s: failed to initialize the %s CPU thread. %s %p", kLogName, purpose, GetStatusName(status).c_str(),
                 static_cast<void*>(nullptr));
    }
    return status;
}

}  // namespace

ZelStatus CreateEngine(Allocator& allocator, Size size, ZelImageFormat format, uint32_t flags, const char* tuningXml,
                       ZelEngineCtx** engine) {
    if ((flags & ZEL_FLAG_CPU_DRAW) && !(flags & ZEL_FLAG_STILL)) {
        ZEL_LOGE("You cannot run the CPU corrections in video mode.");
        return ZEL_INVALID_ARG;
    }
    const bool calibration = (flags & kDrawOptionMask) == kDrawCalibration;  // Such a drawing engine cannot draw.
    if (!engine || calibration || !IsLegalSize(size)) return ZEL_INVALID_ARG;

    ZEL_LOGD("%s: %s Build [%s-%s] GPU [%s], size [%dx%d]", kLogName, kVersion, kBuildDate, kBuildTime, kTargetGpu,
             size.width, size.height);
    Result<Owned<Engine>> allocated = New<Engine>(allocator, allocator, flags);
    if (!allocated.ok()) ZEL_LOGE("%s: Error allocating one of the required buffers!", kLogName);
    ZEL_TRY_ASSIGN(Owned<Engine> created, std::move(allocated));
    ZEL_TRY(created->Start(size, format, tuningXml));
    *engine = created.release();
    return ZEL_OK;
}

Engine::Engine(Allocator& allocator, uint32_t flags)
    : ZelEngineCtx{&kEngineOps}, allocator_(allocator), flags_(flags), finder_(allocator, flags) {}

Engine::~Engine() {
    detectionWorker_.AwaitIdle();
    beautificationWorker_.AwaitIdle();
    if (beautificationWorker_.started()) {
        const ZelStatus status = beautificationWorker_.Join();
        ZEL_LOGD("Zel Destroy: Join thread ZEL with status %s (%d)", GetStatusName(status).c_str(), status);
    }
    if (detectionWorker_.started()) {
        const ZelStatus status = detectionWorker_.Join();
        ZEL_LOGD("Zel Destroy: Join thread DET with statuss %s (%d)", GetStatusName(status).c_str(), status);
    }
    ReleaseZelEngine();
}

void Engine::ReleaseZelEngine() {
    cpuDraw_.reset();
    gpu_.reset();
    cpuEngine_.reset();
    finder_.ReleaseSized();
    classifier_.reset();
    landmarkDetector_.reset();
    ZEL_LOGD("ReleaseZelEngine end");
}

ZelStatus Engine::Start(Size size, ZelImageFormat format, const char* tuningXml) {
    ZEL_TRY(StartDetection(size));
    ZEL_TRY_ASSIGN(const Owned<ZelTuningInterface> tuning, ReadTuning(allocator_, tuningXml));
    if (!Has(ZEL_FLAG_DETECT_ONLY)) ZEL_TRY(CreateDrawing(*tuning, size, format));
    ZEL_TRY(CreateModels());
    ZEL_TRY(StartWorkers());
    frameSize_ = size;
    paused_ = size.empty();
    return ZEL_OK;
}

ZelStatus Engine::StartDetection(Size frameSize) {
    const Size size = DetectionSize(frameSize);
    ZEL_TRY(finder_.ReserveHeap(size));
    if (frameSize.empty()) return ZEL_OK;
    ZEL_LOGD("%s: Detection size: %dx%d", kLogName, size.width, size.height);
    ZEL_TRY_CREATE(finder_.CreateImage(size), "Can't create detection image, error %s!");
    ZEL_TRY_CREATE(finder_.CreateEyeDetector() == ZEL_OK ? ZEL_OK : ZEL_FAIL, "Eye detector creation error:%s! ");
    return ZEL_OK;
}

ZelStatus Engine::CreateDrawing(const ZelTuningInterface& tuning, Size frameSize, ZelImageFormat format) {
    ZEL_TRY_CREATE(CreateCpuEngine(allocator_, flags_, tuning, cpuEngine_), "CPU engine creation error:%s! ");
    if (!frameSize.empty()) {
        ZEL_TRY_CREATE(SetPreviewSize(*cpuEngine_, DetectionSize(frameSize)), "CPU engine setPreviewSize error:%s! ");
    }
    if (Has(ZEL_FLAG_CPU_DRAW)) ZEL_LOGD("%s: still mode: 1, CPU DRAW: 1", kLogName);
    ZEL_TRY_CREATE(CreateCpuDraw(allocator_, tuning, cpuDraw_), "CPUDraw engine create error:%s!");
    if (Has(ZEL_FLAG_CPU_DRAW)) return ZEL_OK;

    ZEL_TRY_CREATE(gpu_.emplace(allocator_).Start(flags_, tuning, ProcessingSize(frameSize, flags_), format),
                   "GPUDraw engine create error:%s!");
    ZEL_LOGD("Created context %p", static_cast<void*>(static_cast<ZelEngineCtx*>(this)));
    return ZEL_OK;
}

ZelStatus Engine::CreateModels() {
    ZEL_TRY_CREATE(Keep(CreateFaceClassifier(allocator_, still()), classifier_), "FC engine create error:%s!");
    ZEL_TRY_CREATE(Keep(CreateLandmarkDetector(allocator_, still()), landmarkDetector_), "FFD engine create error:%s!");
    return ZEL_OK;
}

ZelStatus Engine::StartWorkers() {
    ZEL_TRY(StartWorker(detectionWorker_, allocator_, "detection"));
    return StartWorker(beautificationWorker_, allocator_, "beautification");
}

ZelStatus Engine::Pause() {
    const std::lock_guard processLock(processLock_);
    detectionWorker_.Collect();  // Their results are for the old size.
    beautificationWorker_.Collect();
    paused_ = true;
    scaledFrameId_ = ZEL_NO_FRAME_ID;
    Publish({});

    const ZelStatus status = gpu_ ? gpu_->Pause() : ZEL_OK;
    if (status != ZEL_OK) ZEL_LOGE("Error pausing ZelEngine: %s (%d)", GetStatusName(status).c_str(), status);
    const std::lock_guard detectLock(detectLock_);
    finder_.ReleaseSized();
    return status;
}

ZelStatus Engine::Resume(Size size, ZelImageFormat format) {
    if (!paused_) {
        ZEL_LOGE("Resume not supported: the engine is not paused!");
        return ZEL_NOT_SUPPORTED;
    }
    if (!IsLegalSize(size)) return ZEL_INVALID_ARG;
    if (size.empty()) return ZEL_OK;

    const std::lock_guard processLock(processLock_);
    ZEL_TRY(ResumeDetection(size, format));
    ZEL_LOGI("Resume:SetPreviewSize: %dx%d", size.width, size.height);
    if (const ZelStatus status = gpu_ ? gpu_->SetSizes(ProcessingSize(size, flags_), format) : ZEL_OK;
        status != ZEL_OK) {
        ZEL_LOGE("Resume failure!");
        return status;
    }
    frameSize_ = size;
    paused_ = false;
    return ZEL_OK;
}

ZelStatus Engine::ResumeDetection(Size frameSize, ZelImageFormat format) {
    const std::lock_guard detectLock(detectLock_);
    finder_.ReleaseSized();  // What a failed Resume left.

    const Size size = DetectionSize(frameSize);
    const bool packed422 = format == ZEL_IMG_YUYV || format == ZEL_IMG_UYVY;
    if (const ZelStatus status = packed422 ? ZEL_INVALID_ARG : finder_.CreateImage(size); status != ZEL_OK) {
        ZEL_LOGE("SetPreviewSize: Can't create detection image %dx%d, error %d!", size.width, size.height, status);
        return status;
    }
    ZEL_TRY(finder_.ReserveHeap(size));
    if (finder_.CreateEyeDetector() != ZEL_OK) {
        ZEL_LOGE("SetPreviewSize: Eye detector creation error:%d! ", ZEL_FAIL);
        return ZEL_FAIL;
    }
    ZEL_TRY(ForgetTrackedFaces());

    const ZelStatus status = cpuEngine_ ? SetPreviewSize(*cpuEngine_, size) : ZEL_OK;
    if (status != ZEL_OK) ZEL_LOGE("SetPreviewSize: CPU engine setPreviewSize error:%d! ", status);
    return status;
}

// A new detector numbers its faces afresh, and they must not inherit the points and categories of the old ones.
ZelStatus Engine::ForgetTrackedFaces() {
    landmarkDetector_->ops->ReleaseWorkBuffers(landmarkDetector_.get());
    return classifier_->ops->FcResetHistory(classifier_.get());
}

void Engine::SetShowFaceRectangles(int32_t showFaces, int32_t showEyes) {
    if (gpu_) gpu_->SetShowFaceRectangles(showFaces, showEyes);
}

}  // namespace zel::engine
