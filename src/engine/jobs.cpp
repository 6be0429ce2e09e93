// What the workers do with a frame. Inside a job, `faces` are in the detection image's pixels and `job.faces` are the
// same faces in the frame's.
#include "common/log.h"
#include "engine/engine.h"

namespace zel::engine {
namespace {

// The landmarks come from the frame's faces, which have not lost the precision of a round trip.
void RescaleParams(CorrectionParams& params, const Scale& fromDetection, const Faces& frameFaces,
                   const Scale& fromFrame) {
    for (size_t i = 0; i < params.faces.size(); ++i) {
        params.faces[i] = fromDetection(params.faces[i]);
        if (i < frameFaces.size()) params.faces[i].points = fromFrame(frameFaces[i].points);
    }
    for (EyeRegionItem& region : params.regions) region = fromDetection(region);
    for (EyeCircleItem& circle : params.circles) circle = fromDetection(circle);
}

// The analysis steadies the rectangles and eye boxes of video, and GetFaces reports them steadied.
Faces WithSteadiedBoxes(const Faces& frameFaces, const Faces& analysed, const Scale& toFrame) {
    Faces faces = ScaleFaces(analysed, toFrame);
    for (size_t i = 0; i < faces.size(); ++i) faces[i].points = frameFaces[i].points;
    return faces;
}

}  // namespace

void Engine::DetectionThreadProc(void* argument) {
    ZelJob& job = *static_cast<ZelJob*>(argument);
    job.status = job.engine->DetectFacesCpu(job);
}

void Engine::cpuFullProcess(void* argument) {
    ZelJob& job = *static_cast<ZelJob*>(argument);
    job.status = job.engine->Beautify(job);
}

ZelStatus Engine::DetectFacesCpu(ZelJob& job) {
    const std::lock_guard lock(detectLock_);
    Result<Faces> faces = Detect(job);
    if (!faces.ok()) {
        ZEL_LOGE("CPUDET:Eyes detection error!");
        return faces.status();
    }
    const ZelStatus fitted = FitLandmarks(job, *faces);
    Publish(job.faces);
    return fitted;
}

ZelStatus Engine::Beautify(ZelJob& job) {
    // A detection job may be on the same frame, and must see it before the analysis paints on it.
    detectionWorker_.AwaitIdle();
    const std::lock_guard lock(detectLock_);

    ZEL_TRY_ASSIGN(Faces faces, SettleFaces(job));
    const ZelStatus status = StudyFaces(job, faces);
    // Also after a failure, or the previous frame's faces would pass for this one's.
    if (!job.given.final)
        Publish(WithSteadiedBoxes(job.faces, faces, Scale(SizeOf(finder_.image()), SizeOf(job.frame))));
    return status;
}

ZelStatus Engine::StudyFaces(ZelJob& job, Faces& faces) {
    if (!job.given.final && fitsAndClassifies()) ZEL_TRY(FitLandmarks(job, faces));
    ZEL_TRY_ASSIGN(const Levels levels, Classify(job, faces));
    ZEL_TRY(Analyse(job, faces, levels));
    return LocateIrises(job);
}

// The caller's faces if they are final, else the detector's.
Result<Faces> Engine::SettleFaces(ZelJob& job) {
    if (job.given.final) {
        ZEL_LOGV("CPUFP: external eyes provided");
        job.faces = job.given.faces;
        return ScaleFaces(job.faces, Scale(SizeOf(job.frame), SizeOf(finder_.image())));
    }
    ZEL_LOGV("%s: OrientationEnabled:%d Orientation:%d", "cpuFullProcess()", finder_.orientationEnabled(), job.angle);
    Result<Faces> faces = Detect(job);
    if (!faces.ok()) ZEL_LOGE("Eyes detection error!");
    return faces;
}

Result<Faces> Engine::Detect(ZelJob& job) {
    const Size frameSize = SizeOf(job.frame);
    const Size detectionSize = SizeOf(finder_.image());
    Result<Faces> faces = finder_.Find(job.angle, ScaleFaces(job.given.faces, Scale(frameSize, detectionSize)));
    if (faces.ok()) {
        job.faces = ScaleFaces(*faces, Scale(detectionSize, frameSize));
    } else {
        Publish({});
    }
    return faces;
}

ZelStatus Engine::FitLandmarks(ZelJob& job, Faces& faces) {
    const ZelStatus status = DetectFaceFeatures2(*landmarkDetector_, job.landmarkImage, job.faces);
    const Scale toDetection(SizeOf(job.frame), SizeOf(finder_.image()));
    for (size_t i = 0; i < faces.size(); ++i) {
        std::ranges::transform(job.faces[i].points, faces[i].points.begin(),
                               [&](Point point) { return job.landmarkImage.Snap(toDetection(point)); });
    }
    return status;
}

Result<Engine::Levels> Engine::Classify(ZelJob& job, Faces& faces) {
    Levels levels;
    for (size_t i = 0; i < faces.size(); ++i) {
        Classification classes;
        if (fitsAndClassifies()) {
            ZEL_TRY_ASSIGN(classes, ClassifyFace(*classifier_, faces[i], LumaPlane(finder_.image())));
        }
        faces[i].category = job.faces[i].category = classes.category();
        ZEL_LOGV("Face classified as: %s", CategoryName(faces[i].category).c_str());
        levels[i] = job.settings.LevelsFor(faces[i].id, classes);
    }
    return levels;
}

ZelStatus Engine::Analyse(ZelJob& job, Faces& faces, const Levels& levels) {
    ZelCpuEngine* const analysis = cpuEngine_.get();
    const ZelImage& image = finder_.image();
    const Size frameSize = SizeOf(job.frame);
    const ZelStatus analysed = analysis->ops->Process(analysis, &image, static_cast<uint32_t>(faces.size()),
                                                      faces.data(), levels.data(), &job.settings.global);
    if (analysed != ZEL_OK) {
        ZEL_LOGE("ZEL CPU engine error %d!", analysed);
        return analysed;
    }
    if (const ZelStatus status = analysis->ops->GetParams(analysis, &job.params); status != ZEL_OK) {
        ZEL_LOGE("ZEL CPU engine error(2) %d!", status);
        return status;
    }
    const Size processingSize = ProcessingSize(frameSize_, flags_);
    RescaleParams(job.params, Scale(SizeOf(image), processingSize), job.faces, Scale(frameSize, processingSize));
    return ZEL_OK;
}

// It reads the frame only in a still, where the caller waits for the job.
ZelStatus Engine::LocateIrises(ZelJob& job) {
    const ZelStatus status = cpuEngine_->ops->IrisDetection(cpuEngine_.get(), &job.frame, &job.params);
    if (status != ZEL_OK) ZEL_LOGE("ZEL CPU engine error(3) %d!", status);
    return status;
}

void Engine::Publish(const Faces& faces) {
    const std::lock_guard lock(facesLock_);
    faces_ = faces;
}

}  // namespace zel::engine
