// Creation, pause and refusals, through the public interface.
#include <gtest/gtest.h>

#include <functional>

#include "photo/engine.h"
#include "support/portrait.h"

namespace zel {
namespace {

using photo::Engine;
using photo::Frame;
using photo::kCpuStill;

const test::Portrait kPortrait{.size = {320, 320}, .scale = 2};

TEST(Lifecycle, CreationRefusesWhatCannotWork) {
    const char* tuning = photo::ShippedTuningXml().c_str();
    const struct {
        const char* what;
        int32_t width;
        ZelImageFormat format;
        uint32_t flags;
        const char* xml;
    } kCases[] = {
        {"CPU drawing of video", 640, ZEL_IMG_NV21, ZEL_FLAG_CPU_DRAW, tuning},
        {"a calibration handle", 640, ZEL_IMG_NV21, 0x4000000, tuning},
        {"a negative size", -640, ZEL_IMG_NV21, kCpuStill, tuning},
        {"no detection image", 1, ZEL_IMG_NV21, kCpuStill, tuning},
        {"no document", 640, ZEL_IMG_NV21, kCpuStill, nullptr},
        {"a broken document", 640, ZEL_IMG_NV21, kCpuStill, "<TuningInterface>"},
        {"a format that the GPU lacks", 640, ZEL_IMG_YUYV, 0, tuning},
    };
    for (const auto& [what, width, format, flags, xml] : kCases) {
        ZelEngineCtx untouched{};
        ZelEngineCtx* engine = &untouched;
        EXPECT_EQ(ZelEngineCreate(width, 480, format, flags, xml, &engine), ZEL_INVALID_ARG) << what;
        EXPECT_EQ(engine, &untouched) << what;
    }
    EXPECT_EQ(ZelEngineCreate(640, 480, ZEL_IMG_NV21, kCpuStill, tuning, nullptr), ZEL_INVALID_ARG);
}

TEST(Lifecycle, APausedEngineTakesNoFramesUntilItResumes) {
    Frame frame(kPortrait.Draw());
    const ZelImage image = frame.image();
    ZelFaceList none{};
    Engine engine(320, 0, ZEL_IMG_NV21, kCpuStill);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(engine->Resume(engine.get(), 0, 320, ZEL_IMG_NV21), ZEL_OK);
        EXPECT_EQ(engine->Resume(engine.get(), 320, 320, ZEL_IMG_YUYV), ZEL_INVALID_ARG);
        EXPECT_EQ(engine->DetectFaces(engine.get(), 0, &image, 0), ZEL_NOT_SUPPORTED);
        EXPECT_EQ(engine.Process(frame), ZEL_NOT_SUPPORTED);
        EXPECT_EQ(engine->GetFaces(engine.get(), &none), ZEL_NOT_SUPPORTED);

        ASSERT_EQ(engine->Resume(engine.get(), 320, 320, ZEL_IMG_NV21), ZEL_OK);
        EXPECT_EQ(engine->Resume(engine.get(), 320, 320, ZEL_IMG_NV21), ZEL_NOT_SUPPORTED);
        EXPECT_TRUE(engine.Faces().empty());
        EXPECT_EQ(engine.Detect(frame).size(), 1u);
        ASSERT_EQ(engine->Pause(engine.get()), ZEL_OK);
    }
}

TEST(Lifecycle, NullArgumentsAreRefused) {
    Engine engine(320, 320, ZEL_IMG_NV21, kCpuStill);
    const ZelConfiguration recordsMissing{.faceConfigCount = 1};
    ZelFaceList arrayMissing{.count = 1};
    ZelFaceList negative{.count = -1};
    for (ZelEngineCtx* context : {engine.get(), static_cast<ZelEngineCtx*>(nullptr)}) {
        for (const ZelStatus status :
             {engine->SetConfiguration(context, nullptr), engine->SetConfiguration(context, &recordsMissing),
              engine->DetectFaces(context, 0, nullptr, 0), engine->ProcessImage(context, 0, nullptr, nullptr, 0),
              engine->GetFaces(context, nullptr), engine->GetFaces(context, &arrayMissing),
              engine->GetFaces(context, &negative)}) {
            EXPECT_EQ(status, ZEL_INVALID_ARG);
        }
        ZelEngineCtx_SetShowFaceRectangles(context, 1, 1);
    }
    EXPECT_EQ(engine->Pause(nullptr), ZEL_INVALID_ARG);
    EXPECT_EQ(engine->Resume(nullptr, 320, 320, ZEL_IMG_NV21), ZEL_INVALID_ARG);
    engine->Destroy(nullptr);
}

TEST(Lifecycle, AMalformedFrameIsRefusedUntouched) {
    const Frame original(kPortrait.Draw());
    Engine engine(original, kCpuStill);
    ASSERT_EQ(engine.Configure({.global = {.ctemp = 200}}), ZEL_OK);
    const std::function<void(ZelImage&, ZelFaceList&)> kFaults[] = {
        [](ZelImage& image, auto&) { image.planes[1].data = nullptr; },
        [](ZelImage& image, auto&) { image.planes[0].stride = 318; },
        [](ZelImage& image, auto&) { image.planes[1].stride = -320; },
        [](ZelImage& image, auto&) { image.height = 319; },
        [](ZelImage& image, auto&) { image.width = 300; },
        [](ZelImage& image, auto&) { image.format = ZEL_IMG_GRAY; },
        [](ZelImage& image, auto&) { image.format = 0x30100003; },
        [](auto&, ZelFaceList& list) { list.count = 1; },
        [](auto&, ZelFaceList& list) { list.count = -1; },
    };
    for (const auto& spoil : kFaults) {
        const Frame frame = original;
        ZelImage image = frame.image();
        ZelFaceList list{};
        spoil(image, list);
        EXPECT_EQ(engine->ProcessImage(engine.get(), 0, &image, &list, 0), ZEL_INVALID_ARG) << &spoil - kFaults;
        EXPECT_TRUE(frame == original);
    }
}

TEST(Lifecycle, AnUnconfiguredEngineChangesNothing) {
    const Frame original(kPortrait.Draw());
    for (const uint32_t flags : {kCpuStill, uint32_t{ZEL_FLAG_STILL}, photo::kVideo}) {
        Engine engine(original, flags);
        for (int i = 0; i < 4; ++i) {
            Frame frame = original;
            ASSERT_EQ(engine.Process(frame), ZEL_OK);
            EXPECT_TRUE(frame == original) << flags;
        }
    }
}

TEST(Lifecycle, ADetectOnlyEngineDoesNotDraw) {
    Frame frame(kPortrait.Draw());
    Engine engine(frame, ZEL_FLAG_DETECT_ONLY | ZEL_FLAG_STILL);
    EXPECT_EQ(engine.Configure({}), ZEL_NOT_SUPPORTED);
    EXPECT_EQ(engine.Process(frame), ZEL_NOT_SUPPORTED);
    EXPECT_EQ(engine.Detect(frame).size(), 1u);
}

}  // namespace
}  // namespace zel
