// What a caller sees of the jobs that go on after a video request has returned.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "photo/engine.h"
#include "support/portrait.h"

namespace zel {
namespace {

using photo::Engine;
using photo::Frame;
using test::Portrait;

const Portrait kSitter{.size = {320, 240}, .scale = 1.5};

// A camera that detects only now and then hands in one list again and again. It keeps its own categories too.
TEST(VideoRequests, FinalFacesStayAsGiven) {
    for (const uint32_t flags : {photo::kVideo, uint32_t{ZEL_FLAG_VIDEO_LANDMARKS}}) {
        Engine engine(320, 240, ZEL_IMG_NV21, flags);
        ZelFace face{};
        for (int i = 0; i < 4; ++i) {
            Portrait portrait = kSitter;
            portrait.shift.x = 6 * i;
            const Frame frame(portrait.Draw());
            const ZelImage image = frame.image();
            face = portrait.Face(i < 3 ? 1 : 2);
            face.category = 99;
            const ZelFace expected = face;

            ZelFaceList list{1, ZEL_FACES_FINAL, &face};
            ASSERT_EQ(engine->ProcessImage(engine.get(), i, &image, &list, 0), ZEL_OK);
            EXPECT_EQ(std::memcmp(&face, &expected, sizeof face), 0) << "flags " << flags << ", frame " << i;
        }
    }
}

// Each job here waits for a detection, and so starts well after the next SetConfiguration.
TEST(VideoRequests, SettingsDoNotReachBackToAnEarlierRequest) {
    const Frame original(kSitter.Draw());
    Engine engine(original, photo::kVideo);
    for (int i = 0; i < 5; ++i) {
        Frame frame = original;
        const ZelImage image = frame.image();
        ZelFace face = kSitter.Face();
        ZelFaceList list{1, ZEL_FACES_FINAL, &face};
        ASSERT_EQ(engine.Configure({}), ZEL_OK);
        ASSERT_EQ(engine->DetectFaces(engine.get(), i, &image, 0), ZEL_OK);
        ASSERT_EQ(engine->ProcessImage(engine.get(), i, &image, &list, 0), ZEL_OK);
        ASSERT_EQ(engine.Configure({.global = {.ctemp = 255}}), ZEL_OK);
        EXPECT_NEAR(frame.V(160, 120), original.V(160, 120), 2) << "frame " << i;
    }
}

// Mostly for the thread sanitizer. The changing angle makes the detector anew under the jobs' feet.
TEST(VideoRequests, RequestsMayComeFromSeveralThreads) {
    const Frame original(kSitter.Draw());
    Engine engine(original, ZEL_FLAG_VIDEO_LANDMARKS | ZEL_FLAG_ORIENTATION);
    const auto repeat = [&](auto request) {
        return std::jthread([&original, request] {
            for (int i = 0; i < 12; ++i) {
                const Frame frame = original;
                EXPECT_EQ(request(i, frame.image()), ZEL_OK);
            }
        });
    };
    const std::jthread threads[] = {
        repeat([&](int i, ZelImage image) { return engine->DetectFaces(engine.get(), i, &image, i % 4 ? 0 : -180); }),
        repeat([&](int i, ZelImage image) { return engine->ProcessImage(engine.get(), i, &image, nullptr, 0); }),
        repeat([&](int i, ZelImage image) {
            std::vector<ZelFace> faces = engine.Faces();
            ZelFaceList list{static_cast<int32_t>(faces.size()), ZEL_FACES_REPORTED, faces.data()};
            return engine->ProcessImage(engine.get(), i, &image, &list, 0);
        }),
        repeat([&](int i, ZelImage) {
            ZelEngineCtx_SetShowFaceRectangles(engine.get(), i % 2, 0);
            return engine.Configure({.global = {.sksm = 200, .ctemp = static_cast<uint8_t>(120 + i)}});
        }),
    };
}

}  // namespace
}  // namespace zel
