// ProcessImage of a still that is drawn on the CPU: whole requests, and then one effect at a time.
#include <memory>

#include "bench/benchmarks.h"
#include "bench/peak_allocator.h"
#include "bench/scenes.h"
#include "bench/workload.h"
#include "engine/engine.h"
#include "photo/engine.h"

namespace bench {
namespace {

using photo::Look;

constexpr uint8_t kLevel = 200;
constexpr uint8_t kLightFromLeft = 1;

// The functions capture nothing, which lets them be plain pointers in a constant table.
struct Effect {
    const char* name;
    void (*switchOn)(Look& look);
};

// In the order of the drawing pipeline.
constexpr Effect kEffects[] = {
    {"spot_removal", [](Look& look) { look.face.spotrem = kLevel; }},
    {"eye_circles", [](Look& look) { look.face.ecirc = kLevel; }},
    {"smoothing", [](Look& look) { look.face.sksm = kLevel; }},
    {"smoothing_3d_look", [](Look& look) { look.face.sksm = look.face.threeDlk = kLevel; }},
    {"light_and_color", [](Look& look) { look.global.sl = look.global.sc = kLevel; }},
    {"spotlight", [](Look& look) { look.face.spotligs = kLevel, look.face.spotligd = kLightFromLeft; }},
    {"toning", [](Look& look) { look.face.skto = kLevel; }},
    {"lips", [](Look& look) { look.face.lipsperf = kLevel; }},
    {"teeth", [](Look& look) { look.face.tw = kLevel; }},
    {"blush", [](Look& look) { look.face.bl = kLevel; }},
    {"eye_enhancement", [](Look& look) { look.face.eenh = kLevel; }},
    {"eye_enlargement", [](Look& look) { look.face.eenl = kLevel; }},
    {"slimming", [](Look& look) { look.face.slim = look.face.noseslim = kLevel; }},
    {"deflash", [](Look& look) { look.global.deflash = kLevel; }},
    {"color_temperature", [](Look& look) { look.global.ctemp = kLevel; }},
    {"eyebrows", [](Look& look) { look.face.eybr = kLevel; }},
};

Look Smoothing() {
    Look look;
    look.face.sksm = kLevel;
    return look;
}

// The effects write separate fields, except that two of them set sksm, and to the same level. So
// they add up in any order.
Look Everything() {
    Look look;
    for (const Effect& effect : kEffects) effect.switchOn(look);
    return look;
}

// An engine with its configuration, and the frame it draws into. The order of the members matters:
// the engine is created from the frame, which must exist first.
struct Still {
    // Detects before anything is drawn, so the faces are those of the untouched picture. Exactly
    // one is demanded, as the time of a request would otherwise be that of other work.
    Still(zel::Size size, const Look& look) : original(Selfie(size)), frame(original), engine(frame, photo::kCpuStill) {
        Require(engine.Configure(look));
        faces = engine.Detect(frame);
        Require(faces.size() == 1, "not one face");
    }

    // Refers to the frame that Selfie keeps; it must never be drawn into, since other benchmarks
    // start from it too.
    const photo::Frame& original;
    photo::Frame frame;
    photo::Engine engine;
    std::vector<ZelFace> faces;
};

// From the frame alone: detection, landmarks, classification, analysis and drawing.
Workload WholeRequest(zel::Size size, const Look& look) {
    const auto still = std::make_shared<Still>(size, look);
    // Process corrects the frame in place. Without the fresh copy, the second run would work on a
    // picture that is already smoothed.
    return {.run = [still] { Require(still->engine.Process(still->frame)); },
            .prepare = [still] { still->frame = still->original; }};
}

// With the face given. The time of "stage/none", its classification and analysis, is part of every stage's.
Workload Stage(const Look& look) {
    // Take the time of "stage/none" from that of a stage to get the cost of its effect alone.
    const auto still = std::make_shared<Still>(k12Mp, look);
    return {.run = [still] { Require(still->engine.Process(still->frame, still->faces)); },
            .prepare = [still] { still->frame = still->original; }};
}

Workload DetectionStage() {
    const auto still = std::make_shared<Still>(k12Mp, Look{});
    // Detection leaves the frame as it is, so there is nothing to prepare between runs.
    return {[still] { still->engine.Detect(still->frame); }};
}

// All that the engine holds at its fullest, from its creation on, over the bytes of the frame.
double PeakMemoryInFrames(zel::Size size, const Look& look) {
    // Declared before the engine and so destroyed after it, because the engine's blocks are given
    // back through it.
    PeakAllocator allocator;
    photo::Frame frame = Selfie(size);
    ZelEngineCtx* created = nullptr;
    Require(zel::engine::CreateEngine(allocator, size, frame.format(), photo::kCpuStill,
                                      photo::ShippedTuningXml().c_str(), &created));
    photo::Engine engine(created);
    Require(engine.Configure(look));
    Require(engine.Process(frame));
    // The frame's own bytes are not in the peak, as they don't come from this allocator. A 12 MP
    // frame in NV21 has 18 million bytes, so a figure of 3.5 stands for 63 million.
    return static_cast<double>(allocator.peakBytes()) / static_cast<double>(frame.bytes().size());
}

}  // namespace

void RegisterStills() {
    // The 12 MP stills come first because main registers OpenCV's filter, their yardstick, just
    // before this group.
    Register(kSmoothing12Mp, 2, [] { return WholeRequest(k12Mp, Smoothing()); });
    Register(kEverything12Mp, 2, [] {
        Workload workload = WholeRequest(k12Mp, Everything());
        // Measured while the workload is being made, and so outside the time. It uses a second
        // engine of its own, and the allocator counts that one only.
        workload.counters[kMemoryCounter] = PeakMemoryInFrames(k12Mp, Everything());
        return workload;
    });
    // The table divides the figures at 48 MP by these, so they run before them.
    Register(kSmoothing3Mp, 2, [] { return WholeRequest(k3Mp, Smoothing()); });
    Register(kEverything3Mp, 2, [] { return WholeRequest(k3Mp, Everything()); });
    Register(kSmoothing48Mp, 1, [] { return WholeRequest(k48Mp, Smoothing()); });
    Register(kEverything48Mp, 1, [] { return WholeRequest(k48Mp, Everything()); });

    Register("stage/detection_and_landmarks", 2, DetectionStage);
    Register("stage/none", 2, [] { return Stage(Look{}); });
    for (const Effect& effect : kEffects) {
        Look look;
        effect.switchOn(look);
        // The look is captured by value, since the benchmark runs long after this turn of the loop
        // has ended.
        Register(std::string("stage/") + effect.name, 2, [look] { return Stage(look); });
    }
}

}  // namespace bench
