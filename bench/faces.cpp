// Finding and classifying the one face of a 640 x 480 frame.
#include <memory>

#include "bench/benchmarks.h"
#include "bench/scenes.h"
#include "bench/workload.h"
#include "classifier/classifier.h"
#include "common/image.h"
#include "photo/engine.h"

namespace bench {
namespace {

constexpr int kClipFrames = 30;
constexpr uint32_t kStillDetector = ZEL_FLAG_STILL | ZEL_FLAG_DETECT_ONLY;

// Without ZEL_FLAG_ORIENTATION faces are sought at every roll. DetectFaces also fits the landmarks.
Workload StillDetection() {
    const photo::Frame frame = Clip(kVga, 1).front();
    const auto engine = std::make_shared<photo::Engine>(frame, kStillDetector);
    return {[=] { Require(engine->Detect(frame).size() == 1, "not one face"); }};
}

// Each request waits for the job before it, so the CPU time of a run is that of one frame.
Workload VideoDetection() {
    const std::vector<photo::Frame> clip = Clip(kVga, kClipFrames);
    const auto engine = std::make_shared<photo::Engine>(clip.front(), ZEL_FLAG_DETECT_ONLY);
    for (const photo::Frame& frame : clip) engine->Detect(frame);
    return {[=, next = size_t{0}]() mutable {
        Require(!engine->Detect(clip[next++ % clip.size()]).empty(), "the face was lost");
    }};
}

zel::Point CentreOf(const ZelRect& rect) {
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// No request of the engine only classifies, so this calls the classifier's own table as the engine does.
Workload Classification() {
    const photo::Frame frame = Clip(kVga, 1).front();
    const ZelFace found = photo::Engine(frame, kStillDetector).Detect(frame).at(0);
    const zel::FcFace face{.eye1 = CentreOf(found.eyes[0]), .eye2 = CentreOf(found.eyes[1]), .roll = found.roll};

    const zel::FcInterface* library = zel::FcGetInterface();
    const zel::FcConfig config{.features = zel::kFcAge | zel::kFcGender};
    zel::FcClassifier* created = nullptr;
    Require(library->ops->CreateClassifier(library, nullptr, &config, &created));
    return {[frame, face, classifier = std::shared_ptr<zel::FcClassifier>(created, zel::ComponentDeleter{})] {
        const ZelImage gray = zel::GrayImageOf(zel::LumaPlane(frame.image()));
        const zel::FcResult* result = nullptr;
        Require(classifier->ops->FcClassify(classifier.get(), &face, &gray, &result));
    }};
}

}  // namespace

void RegisterFaces() {
    Register(kStillDetection, 5, StillDetection);
    Register(kVideoDetection, 2 * kClipFrames, VideoDetection);
    Register(kClassification, 20, Classification);
}

}  // namespace bench
