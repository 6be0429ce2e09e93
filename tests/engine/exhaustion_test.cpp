// An engine that runs out of memory or of threads says so, leaks nothing, never hangs, and works again afterwards.
//
// The n-th request to the engine's allocator fails, for every n that a step makes; then the n-th thread start. Each
// time the step either succeeds with the right result or returns an error, and the same engine (or a new one, after a
// failed creation) then gives the result that it gives with all it needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "common/worker_thread.h"
#include "engine/engine.h"
#include "photo/engine.h"
#include "support/counting_allocator.h"
#include "support/portrait.h"

namespace zel {
namespace {

using photo::Frame;
using test::CountingAllocator;

const test::Portrait kPortrait{.size = {320, 256}, .scale = 1.5};

// Drawing steps fail at every request in the optimised build, and at every fifth where the build runs slowly.
#ifdef ZEL_SLOW_BUILD
constexpr long kDrawingStride = 5;
#else
constexpr long kDrawingStride = 1;
#endif

// Softpipe, the exact driver of the emulated target, takes minutes for a still with every effect.
bool DrawsStillsSlowly() {
    const char* driver = std::getenv("GALLIUM_DRIVER");
    return driver && std::string_view(driver) == "softpipe";
}

photo::Look EveryEffect() {
    photo::Look look;
    look.face = photo::EveryFaceEffect(200);
    look.global = {.sksm = 200, .skto = 200, .sktoty = 1, .sl = 200, .sc = 200, .ctemp = 90, .deflash = 200};
    return look;
}

// The n-th thread start from now fails; later ones succeed again.
class ThreadStarts {
public:
    static void FailAt(long start) {
        starts_ = 0;
        failing_ = start;
        SetThreadStartGate([] { return starts_++ != failing_; });
    }
    static bool hasFailed() { return starts_ > failing_; }
    static void StopFailing() { SetThreadStartGate(nullptr); }

private:
    static inline std::atomic<long> starts_ = 0;
    static inline std::atomic<long> failing_ = -1;
};

// Makes steps fail one request after another: each run gets a fresh point of failure, until a run makes fewer
// requests than that. Both kinds of exhaustion go through it.
struct Exhaustion {
    const char* what;
    ZelStatus says;  // what a step that it stops returns
    void (*failAt)(CountingAllocator& allocator, long request);
    bool (*hasFailed)(const CountingAllocator& allocator);
    void (*stopFailing)(CountingAllocator& allocator);
};

const Exhaustion kExhaustions[] = {
    {"allocation", ZEL_NO_SYSTEM_RESOURCES, [](CountingAllocator& allocator, long n) { allocator.FailAt(n); },
     [](const CountingAllocator& allocator) { return allocator.hasFailed(); },
     [](CountingAllocator& allocator) { allocator.StopFailing(); }},
    {"thread start", ZEL_FAIL, [](CountingAllocator&, long n) { ThreadStarts::FailAt(n); },
     [](const CountingAllocator&) { return ThreadStarts::hasFailed(); },
     [](CountingAllocator&) { ThreadStarts::StopFailing(); }},
};

class Engine {
public:
    explicit Engine(ZelEngineCtx* context) : context_(context) {}
    Engine(Engine&& other) noexcept : context_(std::exchange(other.context_, nullptr)) {}
    ~Engine() {
        if (context_) context_->ops->Destroy(context_);
    }
    ZelEngineCtx* get() const { return context_; }
    const ZelEngineOps* operator->() const { return context_->ops; }

private:
    ZelEngineCtx* context_;
};

ZelStatus Create(Allocator& allocator, Size size, uint32_t flags, ZelEngineCtx** context) {
    return engine::CreateEngine(allocator, size, ZEL_IMG_NV21, flags, photo::ShippedTuningXml().c_str(), context);
}

ZelStatus Configure(ZelEngineCtx* context, const photo::Look& look) {
    const ZelConfiguration configuration{look.eff, look.effStrength, look.global, 1, &look.face};
    return context->ops->SetConfiguration(context, &configuration);
}

// The frame after a still with every effect, at the portrait's face.
ZelStatus DrawStill(const Engine& engine, Frame& frame) {
    ZelFace face = kPortrait.Face();
    ZelFaceList list{1, ZEL_FACES_FINAL, &face};
    const ZelImage image = frame.image();
    return engine->ProcessImage(engine.get(), ZEL_NO_FRAME_ID, &image, &list, 0);
}

// The search for the irises goes on without memory by design: an eye that it cannot look at keeps the circle that
// the analysis gave it, and the picture differs within the reach of the eye enlargement alone.
constexpr int kEnlargementReach = 3;  // eye widths from the eye's centre

bool OnlyTheEyesDiffer(const Frame& frame, const Frame& expected) {
    const ZelFace face = kPortrait.Face();
    const auto nearAnEye = [&](int x, int y) {
        return std::ranges::any_of(face.eyes, [&](const ZelRect& eye) {
            return std::abs(2 * x - (2 * eye.x + eye.width)) <= kEnlargementReach * 2 * eye.width &&
                   std::abs(2 * y - (2 * eye.y + eye.height)) <= kEnlargementReach * 2 * eye.width;
        });
    };
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const bool same = frame.Y(x, y) == expected.Y(x, y) && frame.U(x, y) == expected.U(x, y) &&
                              frame.V(x, y) == expected.V(x, y);
            if (!same && !nearAnEye(x, y)) return false;
        }
    }
    return true;
}

class Exhausted : public testing::TestWithParam<Exhaustion> {
protected:
    void TearDown() override { ThreadStarts::StopFailing(); }

    const Exhaustion& exhaustion() const { return GetParam(); }
    // A road that asks for what runs out is denied it at least once; one that starts no thread is held to that.
    void ExpectDenials(long denials, bool startsThreads, const char* road) const {
        if (exhaustion().what == kExhaustions[1].what && !startsThreads) {
            EXPECT_EQ(denials, 0) << road << " started a thread";
        } else {
            EXPECT_GT(denials, 0) << road << " was never denied " << exhaustion().what;
        }
    }
    // A still with every effect, for every point of failure, from an engine with these flags.
    void DrawStillWithEveryEffect(uint32_t flags, long stride);

    const Frame original_{kPortrait.Draw()};
};

TEST_P(Exhausted, CreationUnwinds) {
    for (const uint32_t flags : {photo::kCpuStill, photo::kVideo}) {
        long runs = 0;
        for (long n = 0;; ++n, ++runs) {
            CountingAllocator allocator;  // which fails the test if a block outlives it
            exhaustion().failAt(allocator, n);
            ZelEngineCtx* context = nullptr;
            const ZelStatus status = Create(allocator, kPortrait.size, flags, &context);
            const bool failed = exhaustion().hasFailed(allocator);
            exhaustion().stopFailing(allocator);
            if (status == ZEL_OK) {
                const Engine engine(context);
                Frame frame = original_;
                EXPECT_EQ(DrawStill(engine, frame), ZEL_OK) << "flags " << flags << ", " << n;
                if (!failed) break;
            } else {
                EXPECT_EQ(status, exhaustion().says) << "flags " << flags << ", " << n << ": " << status;
                EXPECT_EQ(context, nullptr);
                EXPECT_EQ(allocator.liveBlocks(), 0) << "flags " << flags << ", " << n;
            }
        }
        EXPECT_GE(runs, 2) << "flags " << flags;
    }
}

TEST_P(Exhausted, ResumeLeavesTheEnginePausedOrReady) {
    CountingAllocator allocator;
    ZelEngineCtx* context = nullptr;
    ASSERT_EQ(Create(allocator, {0, 0}, photo::kCpuStill, &context), ZEL_OK);
    const Engine engine(context);
    ASSERT_EQ(Configure(context, EveryEffect()), ZEL_OK);
    Frame expected = original_;
    ASSERT_EQ(engine->Resume(context, kPortrait.size.width, kPortrait.size.height, ZEL_IMG_NV21), ZEL_OK);
    ASSERT_EQ(DrawStill(engine, expected), ZEL_OK);
    ASSERT_EQ(engine->Pause(context), ZEL_OK);

    long denials = 0;
    for (long n = 0;; ++n) {
        exhaustion().failAt(allocator, n);
        const ZelStatus status = engine->Resume(context, kPortrait.size.width, kPortrait.size.height, ZEL_IMG_NV21);
        const bool failed = exhaustion().hasFailed(allocator);
        exhaustion().stopFailing(allocator);
        denials += failed;
        if (status != ZEL_OK) {
            EXPECT_EQ(status, exhaustion().says) << n << ": " << status;
            Frame frame = original_;
            EXPECT_EQ(DrawStill(engine, frame), ZEL_NOT_SUPPORTED) << n << ": not paused after a failed resumption";
            ASSERT_EQ(engine->Resume(context, kPortrait.size.width, kPortrait.size.height, ZEL_IMG_NV21), ZEL_OK);
        }
        Frame frame = original_;
        ASSERT_EQ(DrawStill(engine, frame), ZEL_OK) << n;
        EXPECT_TRUE(frame == expected) << n;
        ASSERT_EQ(engine->Pause(context), ZEL_OK);
        if (!failed) break;
    }
    // The workers live as long as the engine: a pause keeps them.
    ExpectDenials(denials, false, "resuming");
}

void Exhausted::DrawStillWithEveryEffect(uint32_t flags, long stride) {
    CountingAllocator allocator;
    ZelEngineCtx* context = nullptr;
    ASSERT_EQ(Create(allocator, kPortrait.size, flags, &context), ZEL_OK);
    const Engine engine(context);
    ASSERT_EQ(Configure(context, EveryEffect()), ZEL_OK);
    Frame expected = original_;
    ASSERT_EQ(DrawStill(engine, expected), ZEL_OK);
    ASSERT_FALSE(expected == original_);

    long failures = 0;
    long denials = 0;
    for (long n = 0;; n += stride) {
        Frame frame = original_;
        exhaustion().failAt(allocator, n);
        const ZelStatus status = DrawStill(engine, frame);
        const bool failed = exhaustion().hasFailed(allocator);
        exhaustion().stopFailing(allocator);
        denials += failed;
        if (status == ZEL_OK) {
            EXPECT_TRUE(frame == expected || OnlyTheEyesDiffer(frame, expected))
                << "flags " << flags << ", " << n << ": a wrong picture";
        } else {
            ++failures;
            EXPECT_EQ(status, exhaustion().says) << "flags " << flags << ", " << n << ": " << status;
            Frame again = original_;
            ASSERT_EQ(DrawStill(engine, again), ZEL_OK) << "flags " << flags << ", " << n;
            EXPECT_TRUE(again == expected) << "flags " << flags << ", " << n;
        }
        if (!failed) break;
    }
    // Drawing on the CPU shares its work with threads of its own, and goes on with fewer when it is denied some.
    ExpectDenials(denials, true, "a still");
    if (exhaustion().what == kExhaustions[0].what) {
        EXPECT_GT(failures, 0) << "flags " << flags;
    }
}

TEST_P(Exhausted, AStillOnTheCpuFailsOrIsRight) {
    DrawStillWithEveryEffect(photo::kCpuStill, kDrawingStride);
}

TEST_P(Exhausted, AStillOnBothFailsOrIsRight) {
    if (DrawsStillsSlowly()) GTEST_SKIP() << "softpipe takes minutes for each still";
    DrawStillWithEveryEffect(ZEL_FLAG_STILL, kDrawingStride);
}

TEST_P(Exhausted, VideoFramesFailOrGoOn) {
    CountingAllocator allocator;
    ZelEngineCtx* context = nullptr;
    ASSERT_EQ(Create(allocator, kPortrait.size, ZEL_FLAG_VIDEO_LANDMARKS, &context), ZEL_OK);
    const Engine engine(context);
    ASSERT_EQ(Configure(context, EveryEffect()), ZEL_OK);
    const auto stream = [&](int count) {
        std::vector<ZelStatus> statuses;
        std::vector<Frame> frames(count, original_);  // a job reads its frame until the next request
        for (Frame& frame : frames) {
            const ZelImage image = frame.image();
            statuses.push_back(engine->ProcessImage(context, ZEL_NO_FRAME_ID, &image, nullptr, 0));
        }
        return statuses;
    };
    long denials = 0;
    for (long n = 0;; n += kDrawingStride) {
        exhaustion().failAt(allocator, n);
        for (const ZelStatus status : stream(3))
            EXPECT_TRUE(status == ZEL_OK || status == exhaustion().says) << n << ": " << status;
        const bool failed = exhaustion().hasFailed(allocator);
        exhaustion().stopFailing(allocator);
        denials += failed;
        // The frame before may still bring back a failure of its own; the ones after do not.
        const std::vector<ZelStatus> after = stream(3);
        EXPECT_EQ(after[1], ZEL_OK) << n;
        EXPECT_EQ(after[2], ZEL_OK) << n;
        if (!failed) break;
    }
    // Video is drawn on the GPU's worker, which the engine started at its creation.
    ExpectDenials(denials, false, "a video frame");
    for (const ZelStatus status : stream(8)) EXPECT_EQ(status, ZEL_OK);
    std::vector<ZelFace> faces(ZEL_MAX_FACES);
    ZelFaceList list{ZEL_MAX_FACES, 0, faces.data()};
    ASSERT_EQ(engine->GetFaces(context, &list), ZEL_OK);
    EXPECT_EQ(list.count, 1);
}

INSTANTIATE_TEST_SUITE_P(Of, Exhausted, testing::ValuesIn(kExhaustions),
                         [](const auto& test) { return test.param.what[0] == 'a' ? "Allocation" : "ThreadStart"; });

}  // namespace
}  // namespace zel
