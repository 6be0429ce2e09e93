// The engine behind a ZelEngineCtx. Its life is in engine.cpp, the requests in requests.cpp, and what its workers do
// with a frame in jobs.cpp.
//
// In video a request starts this frame's job and goes on with the previous frame's result. Jobs read the detection
// image, so a frame is scaled into it only when both workers are idle.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "common/tuning.h"
#include "cpudraw/cpudraw.h"
#include "cpuengine/cpuengine.h"
#include "engine/face_finder.h"
#include "engine/gpu_thread.h"
#include "engine/job.h"
#include "engine/settings.h"

namespace zel::engine {

// ZelEngineCreate, with all memory from `allocator`.
ZelStatus CreateEngine(Allocator& allocator, Size size, ZelImageFormat format, uint32_t flags, const char* tuningXml,
                       ZelEngineCtx** engine);

extern const ZelEngineOps kEngineOps;

// The arguments of its operations have been checked for null and for malformed records.
class Engine : public ZelEngineCtx {
public:
    Engine(Allocator& allocator, uint32_t flags);
    ~Engine();

    // After a failure the engine can only be destroyed.
    ZelStatus Start(Size size, ZelImageFormat format, const char* tuningXml);

    ZelStatus SetConfiguration(const ZelConfiguration& configuration);
    ZelStatus DetectFaces(int32_t frameId, const ZelImage& frame, int32_t angle);
    ZelStatus ProcessImage(int32_t frameId, const ZelImage& frame, const ZelFaceList* list, int32_t angle);
    ZelStatus GetFaces(ZelFaceList& list);
    ZelStatus Pause();
    ZelStatus Resume(Size size, ZelImageFormat format);
    void SetShowFaceRectangles(int32_t showFaces, int32_t showEyes);

    Allocator& allocator() const { return allocator_; }
    bool paused() const { return paused_; }
    bool Has(uint32_t flags) const { return (flags_ & flags) != 0; }

private:
    using Levels = std::array<FaceEffectLevels, kMaxFaces>;

    bool still() const { return Has(ZEL_FLAG_STILL); }
    bool fitsAndClassifies() const { return Has(ZEL_FLAG_STILL | ZEL_FLAG_VIDEO_LANDMARKS); }

    // Life.
    ZelStatus StartDetection(Size frameSize);
    ZelStatus CreateDrawing(const ZelTuningInterface& tuning, Size frameSize, ZelImageFormat format);
    ZelStatus CreateModels();
    ZelStatus StartWorkers();
    ZelStatus ResumeDetection(Size frameSize, ZelImageFormat format);
    ZelStatus ForgetTrackedFaces();
    void ReleaseZelEngine();

    // Requests; the first five need processLock_.
    ZelStatus ScaleIntoDetectionImage(const ZelImage& frame);
    ZelStatus OrientDetector(int32_t mappedAngle);
    Result<Owned<ZelJob>> NewJob(const ZelImage& frame, int32_t mappedAngle);
    ZelStatus PrepareForProcessing(int32_t frameId, const ZelImage& frame, bool hasList, int32_t mappedAngle);
    Result<Owned<ZelJob>> ExchangeBeautificationJob(Owned<ZelJob> job);
    ZelStatus Draw(const ZelImage& frame, CorrectionParams& params);
    void CopyBack(const ZelJob& job, const ZelFaceList& list) const;
    Settings CurrentSettings();

    // Jobs.
    static void DetectionThreadProc(void* job);
    static void cpuFullProcess(void* job);
    ZelStatus DetectFacesCpu(ZelJob& job);
    ZelStatus Beautify(ZelJob& job);
    Result<Faces> SettleFaces(ZelJob& job);
    Result<Faces> Detect(ZelJob& job);
    ZelStatus StudyFaces(ZelJob& job, Faces& faces);
    ZelStatus FitLandmarks(ZelJob& job, Faces& faces);
    Result<Levels> Classify(ZelJob& job, Faces& faces);
    ZelStatus Analyse(ZelJob& job, Faces& faces, const Levels& levels);
    ZelStatus LocateIrises(ZelJob& job);
    void Publish(const Faces& faces);

    Allocator& allocator_;
    const uint32_t flags_;

    // Written only while no other request runs and the workers are idle.
    std::atomic<bool> paused_ = true;
    Size frameSize_;

    // The locks are taken in this order, and never both of the last two.
    // No job takes processLock_ or configLock_.
    std::mutex processLock_;  // Posting and collecting jobs, and so the next three.
    std::mutex detectLock_;   // The detection image and every library that a job calls.
    std::mutex configLock_;   // settings_.
    std::mutex facesLock_;    // faces_.

    JobWorker detectionWorker_;
    JobWorker beautificationWorker_;
    int32_t scaledFrameId_ = ZEL_NO_FRAME_ID;  // The frame that DetectFaces left in the detection image.

    FaceFinder finder_;
    Component<FfdDetector> landmarkDetector_;
    Component<FcClassifier> classifier_;
    Component<ZelCpuEngine> cpuEngine_;
    Component<CpuDrawEngine> cpuDraw_;
    std::optional<GpuThread> gpu_;

    Settings settings_;
    Faces faces_;  // Of the last completed detection, in the frame's pixels.
};

}  // namespace zel::engine
