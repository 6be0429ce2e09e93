// Requests from several threads, lifecycle steps with jobs in flight, and engines side by side. Mostly for the thread
// sanitizer, but each request must also succeed.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>
#include <vector>

#include "photo/engine.h"
#include "support/portrait.h"

namespace zel {
namespace {

using photo::Engine;
using photo::Frame;
using test::Portrait;

const Portrait kSitter{.size = {320, 240}, .scale = 1.5};

// Fewer under sanitizers and emulation, where softpipe takes seconds a frame.
#ifdef ZEL_SLOW_BUILD
constexpr int kStreamedFrames = 8;
#else
constexpr int kStreamedFrames = 30;
#endif

// Frames that stay valid until the request after the one that was given them has returned.
class Stream {
public:
    explicit Stream(const Frame& original) : original_(original) {}
    const ZelImage Next() {
        frames_.push_back(original_);
        if (frames_.size() > 2) frames_.pop_front();
        return frames_.back().image();
    }

private:
    const Frame& original_;
    std::deque<Frame> frames_;
};

TEST(Concurrency, OthersConfigureAndAskWhileOneStreams) {
    const Frame original(kSitter.Draw());
    Engine engine(original, ZEL_FLAG_VIDEO_LANDMARKS);
    std::atomic<bool> streaming = true;
    std::atomic<int> facesSeen = 0;
    {
        const std::jthread streamer([&] {
            Stream stream(original);
            for (int i = 0; i < kStreamedFrames; ++i) {
                const ZelImage image = stream.Next();
                EXPECT_EQ(engine->ProcessImage(engine.get(), i, &image, nullptr, 0), ZEL_OK) << i;
            }
            streaming = false;
        });
        const std::jthread configurer([&] {
            for (uint8_t level = 0; streaming; level += 17) {
                EXPECT_EQ(engine.Configure({.face = {.kind = ZEL_FACE_CONFIG_GLOBAL, .sksm = level, .eenl = level},
                                            .global = {.sl = level, .ctemp = 128}}),
                          ZEL_OK);
            }
        });
        const std::jthread asker([&] {
            while (streaming) {
                std::vector<ZelFace> faces(2);
                ZelFaceList list{2, 0, faces.data()};
                EXPECT_EQ(engine->GetFaces(engine.get(), &list), ZEL_OK);
                if (list.count > 0) ++facesSeen;
            }
        });
    }
    EXPECT_GT(facesSeen, 0);
    EXPECT_EQ(engine.Faces().size(), 1u);
}

// Pause, Resume and Destroy may not overlap another request, but they come while the workers still have jobs.
TEST(Concurrency, PauseResumeAndDestroyWithJobsInFlight) {
    const Frame original(kSitter.Draw());
    const Portrait larger{.size = {480, 360}, .scale = 2};
    const Frame other(larger.Draw());
    for (const uint32_t flags : {photo::kVideo, uint32_t{ZEL_FLAG_VIDEO_LANDMARKS}}) {
        // The frames outlive the engine, whose last jobs may read them while it is destroyed.
        Stream small(original), large(other);
        Engine engine(original, flags);
        for (int round = 0; round < 3; ++round) {
            Stream& stream = round % 2 ? large : small;
            for (int i = 0; i < 3; ++i) {
                const ZelImage image = stream.Next();
                EXPECT_EQ(engine->DetectFaces(engine.get(), i, &image, 0), ZEL_OK);
                EXPECT_EQ(engine->ProcessImage(engine.get(), i, &image, nullptr, 0), ZEL_OK);
            }
            ASSERT_EQ(engine->Pause(engine.get()), ZEL_OK);
            const Frame& next = round % 2 ? original : other;
            ASSERT_EQ(engine->Resume(engine.get(), next.width(), next.height(), ZEL_IMG_NV21), ZEL_OK);
        }
        const ZelImage image = small.Next();
        EXPECT_EQ(engine->ProcessImage(engine.get(), 0, &image, nullptr, 0), ZEL_OK);
        EXPECT_EQ(engine->DetectFaces(engine.get(), 0, &image, 0), ZEL_OK);
    }
}

// Each engine keeps its own state: two video engines and a still engine at once find their own faces.
TEST(Concurrency, EnginesSideBySide) {
    const Frame sitter(kSitter.Draw());
    const Portrait shifted{.size = {480, 360}, .scale = 2, .shift = {60, 0}};
    const Frame other(shifted.Draw());
    const auto streamed = [](const Frame& original, uint32_t flags, std::vector<ZelFace>& found) {
        return std::jthread([&original, flags, &found] {
            Engine engine(original, flags);
            EXPECT_EQ(
                engine.Configure({.face = {.kind = ZEL_FACE_CONFIG_GLOBAL, .sksm = 200}, .global = {.ctemp = 128}}),
                ZEL_OK);
            Stream stream(original);
            for (int i = 0; i < kStreamedFrames / 2 + 2; ++i) {
                const ZelImage image = stream.Next();
                EXPECT_EQ(engine->ProcessImage(engine.get(), i, &image, nullptr, 0), ZEL_OK);
            }
            found = engine.Faces();
        });
    };
    std::vector<ZelFace> first, second, still;
    {
        const std::jthread threads[] = {streamed(sitter, photo::kVideo, first),
                                        streamed(other, ZEL_FLAG_VIDEO_LANDMARKS, second),
                                        streamed(other, photo::kCpuStill, still)};
    }
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(still.size(), 1u);
    const auto centreX = [](const ZelFace& face) { return face.rect.x + face.rect.width / 2; };
    EXPECT_NEAR(centreX(first[0]), 160, 20);
    EXPECT_NEAR(centreX(second[0]), 300, 25);
    EXPECT_NEAR(centreX(still[0]), 300, 25);
}

}  // namespace
}  // namespace zel
