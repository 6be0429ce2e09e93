// The requests that come with each frame, on the caller's threads.
#include "common/log.h"
#include "common/resize_image.h"
#include "engine/drawing.h"
#include "engine/engine.h"

namespace zel::engine {
namespace {

// The grey copy's memory goes from job to job, so that steady video allocates nothing as large as a frame.
void InheritMemory(ZelJob& job, ZelJob* previous) {
    if (previous) job.landmarkImage = std::move(previous->landmarkImage);
}

}  // namespace

ZelStatus Engine::SetConfiguration(const ZelConfiguration& configuration) {
    const Settings settings = Settings::CopyOf(configuration);
    settings.Log();
    const std::lock_guard lock(configLock_);
    settings_ = settings;
    return ZEL_OK;
}

Settings Engine::CurrentSettings() {
    const std::lock_guard lock(configLock_);
    return settings_;
}

ZelStatus Engine::GetFaces(ZelFaceList& list) {
    const std::lock_guard lock(facesLock_);
    CopyFacesOut(faces_, list);
    list.count = static_cast<int32_t>(faces_.size());
    list.flags = ZEL_FACES_REPORTED;
    return ZEL_OK;
}

ZelStatus Engine::DetectFaces(int32_t frameId, const ZelImage& frame, int32_t angle) {
    const int32_t mappedAngle = MapFrameAngle(angle, flags_);
    const std::lock_guard lock(processLock_);
    if (const ZelStatus status = ScaleIntoDetectionImage(frame); status != ZEL_OK) {
        ZEL_LOGE("DetectFaces: error in resize image %d\n", status);
        return status;
    }
    scaledFrameId_ = frameId;
    if (const ZelStatus status = OrientDetector(mappedAngle); status != ZEL_OK) {
        ZEL_LOGE("DetectFacesInImage:Can't recreate eye detector! error:%d", status);
        return status;
    }

    ZEL_TRY_ASSIGN(Owned<ZelJob> job, NewJob(frame, mappedAngle));
    const Owned<ZelJob> previous = detectionWorker_.Collect();
    InheritMemory(*job, previous.get());
    ZEL_TRY(job->landmarkImage.Capture(allocator_, frame, LandmarkImage::Fitting::kReduced));
    if (still()) return DetectFacesCpu(*job);
    detectionWorker_.Post(DetectionThreadProc, std::move(job));
    return previous ? previous->status : ZEL_OK;
}

ZelStatus Engine::ProcessImage(int32_t frameId, const ZelImage& frame, const ZelFaceList* list, int32_t angle) {
    if (still() && SizeOf(frame) != frameSize_) return ZEL_INVALID_ARG;
    const int32_t mappedAngle = MapFrameAngle(angle, flags_);
    std::unique_lock lock(processLock_);
    ZEL_TRY(PrepareForProcessing(frameId, frame, list != nullptr, mappedAngle));

    ZEL_TRY_ASSIGN(Owned<ZelJob> job, NewJob(frame, mappedAngle));
    job->given = ReadFaceList(list, SizeOf(frame));
    job->settings = CurrentSettings();
    ZEL_TRY_ASSIGN(const Owned<ZelJob> done, ExchangeBeautificationJob(std::move(job)));
    if (!still()) lock.unlock();  // The next frame's detection need not wait for this one's drawing.

    if (!done) {
        CorrectionParams nothing;
        return Draw(frame, nothing);
    }
    ZEL_TRY(done->status);
    const ZelStatus drawn = Draw(frame, done->params);
    if (list) CopyBack(*done, *list);
    return drawn;
}

void Engine::CopyBack(const ZelJob& job, const ZelFaceList& list) const {
    if (list.count > 0) ZEL_LOGV("Faces received:%d; used:%d", list.count, std::min(list.count, kMaxFaces));
    if (!IsFinal(list)) CopyFacesOut(job.faces, list);  // Final faces stay exactly as the caller gave them.
}

ZelStatus Engine::ScaleIntoDetectionImage(const ZelImage& frame) {
    detectionWorker_.AwaitIdle();
    beautificationWorker_.AwaitIdle();
    const std::lock_guard lock(detectLock_);
    scaledFrameId_ = ZEL_NO_FRAME_ID;
    return ResizeImage(frame, finder_.image());
}

ZelStatus Engine::OrientDetector(int32_t mappedAngle) {
    if (finder_.SuitsAngle(mappedAngle)) return ZEL_OK;
    detectionWorker_.AwaitIdle();
    beautificationWorker_.AwaitIdle();
    const std::lock_guard lock(detectLock_);
    if (const ZelStatus status = finder_.UpdateDetectorOrientation(mappedAngle); status != ZEL_OK) {
        Publish({});
        return status;
    }
    return ForgetTrackedFaces();
}

Result<Owned<ZelJob>> Engine::NewJob(const ZelImage& frame, int32_t mappedAngle) {
    ZEL_TRY_ASSIGN(Owned<ZelJob> job, New<ZelJob>(allocator_));
    job->engine = this;
    job->frame = frame;
    job->angle = mappedAngle;
    return job;
}

ZelStatus Engine::PrepareForProcessing(int32_t frameId, const ZelImage& frame, bool hasList, int32_t mappedAngle) {
    if (hasList && frameId != ZEL_NO_FRAME_ID && frameId == scaledFrameId_) {
        ZEL_LOGV("Process: Skip resize image");
        scaledFrameId_ = ZEL_NO_FRAME_ID;  // The analysis will paint on the image.
    } else if (const ZelStatus status = ScaleIntoDetectionImage(frame); status != ZEL_OK) {
        ZEL_LOGE("ProcessImage: Error in resize image %d\n", status);
        return status;
    }
    // Without a detector for this angle the frame has no faces, but it is drawn all the same. The next frame tries
    // again.
    static_cast<void>(OrientDetector(mappedAngle));
    return ZEL_OK;
}

// Starts the job and gives the one to draw with: in a still the same, in video the previous one, if any.
Result<Owned<ZelJob>> Engine::ExchangeBeautificationJob(Owned<ZelJob> job) {
    const ZelImage frame = job->frame;
    Owned<ZelJob> previous = beautificationWorker_.Collect();
    InheritMemory(*job, previous.get());
    if (fitsAndClassifies() && !job->given.final) {
        const bool direct = frame.width == finder_.image().width;
        ZEL_TRY(job->landmarkImage.Capture(
            allocator_, frame, direct ? LandmarkImage::Fitting::kDirect : LandmarkImage::Fitting::kReduced));
    }
    beautificationWorker_.Post(cpuFullProcess, std::move(job));
    if (!still()) return previous;

    // The upload runs beside the job. If it fails, drawing uploads the frame itself.
    if (gpu_) static_cast<void>(gpu_->PreProcess(frame));
    Owned<ZelJob> done = beautificationWorker_.Collect();
    done->landmarkImage = {};  // Drawing a large picture needs the memory more.
    return done;
}

ZelStatus Engine::Draw(const ZelImage& frame, CorrectionParams& params) {
    const Settings settings = CurrentSettings();
    const DrawRequest request{frame, params, settings.eff, settings.effStrength};
    if (!gpu_) return DrawOnCpu(*cpuDraw_, request);
    return still() ? DrawStillOnBoth(*cpuDraw_, *gpu_, request) : DrawOnGpu(*gpu_, request);
}

}  // namespace zel::engine
