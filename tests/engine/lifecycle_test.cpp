// Creation, pause and refusals, through the public interface.
#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <memory>

#include "engine/engine.h"
#include "photo/engine.h"
#include "support/counting_allocator.h"
#include "support/portrait.h"

namespace zel {
namespace {

using photo::Engine;
using photo::Frame;
using photo::kCpuStill;

// The frame is square and the eyes are 86 pixels apart.
const test::Portrait kPortrait{.size = {320, 320}, .scale = 2};

TEST(Lifecycle, CreationRefusesWhatCannotWork) {
    const char* tuning = photo::ShippedTuningXml().c_str();
    // Each row departs from a setup that works, and the height is 480 throughout. The name in
    // front is what a failure prints.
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
        // The pointer starts at a real object, not at null, so that a refusal which clears it is
        // told apart from one which leaves it alone.
        ZelEngineCtx* engine = &untouched;
        EXPECT_EQ(ZelEngineCreate(width, 480, format, flags, xml, &engine), ZEL_INVALID_ARG) << what;
        EXPECT_EQ(engine, &untouched) << what;
    }
    EXPECT_EQ(ZelEngineCreate(640, 480, ZEL_IMG_NV21, kCpuStill, tuning, nullptr), ZEL_INVALID_ARG);
}

// A camera may create its engine on any thread. A document nested far too deeply is refused there too, before the
// parser, which recurses once a level, runs off the stack.
TEST(Lifecycle, CreationOnASmallStackRefusesADeeplyNestedDocument) {
    constexpr size_t kStackBytes = 128 << 10;
    const auto createOnSmallStack = [](const std::string& xml) {
        // A pthread takes a single pointer, so the argument and the results travel in one struct.
        // It lives on this function's stack, which holds because the thread is joined before the
        // function returns.
        struct Call {
            const std::string& xml;
            ZelEngineCtx* engine = nullptr;
            // Starting from ZEL_FAIL, a call that never ran cannot pass for either of the answers
            // expected below.
            ZelStatus status = ZEL_FAIL;
        } request{xml};
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, kStackBytes);
        pthread_t thread;
        // It captures nothing, since only then does a lambda convert to the plain function pointer
        // that pthread_create takes.
        const auto create = [](void* argument) -> void* {
            Call& call = *static_cast<Call*>(argument);
            call.status = ZelEngineCreate(320, 240, ZEL_IMG_NV21, kCpuStill, call.xml.c_str(), &call.engine);
            return nullptr;
        };
        EXPECT_EQ(pthread_create(&thread, &attributes, create, &request), 0);
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attributes);
        // The engine is destroyed on the calling thread, not on the one that created it, which has
        // ended by now.
        if (request.engine) request.engine->ops->Destroy(request.engine);
        return request.status;
    };
    std::string levels;
    for (int level = 0; level < 1'000'000; ++level) levels += "<a>";
    std::string deep = photo::ShippedTuningXml();
    // The levels go into the middle of a valid document, so the parser is already at work on good
    // elements when it meets them.
    deep.insert(deep.find("<Blush>"), levels);

    setenv("LOG_TAG_ZEL", "ERROR", 1);
    const std::shared_ptr<void> restore(nullptr, [](void*) { unsetenv("LOG_TAG_ZEL"); });
    testing::internal::CaptureStderr();
    EXPECT_EQ(createOnSmallStack(deep), ZEL_INVALID_ARG);
    // The inserted elements are never closed, so the document is malformed anyway and the status
    // alone would prove little. The logged reason shows that the depth was what stopped it.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("reason= elements nested too deeply"), std::string::npos);
    // The shipped document passes on the same small stack, so the refusal above does not come from
    // the stack being too small for creation as such.
    EXPECT_EQ(createOnSmallStack(photo::ShippedTuningXml()), ZEL_OK);
}

// The detector's heap grows with the detection image, which at these sizes is the frame itself or a large part of it.
TEST(Lifecycle, FacesAreFoundAtTheLargestDetectionSizes) {
    const auto facesInVideo = [](Engine& engine, const Frame& frame) {
        for (int i = 0; i < 6; ++i) engine.Detect(frame);  // The scan is spread over frames.
        return engine.Faces().size();
    };
    // At both sizes DetectionSize gives the frame itself, with no reduction.
    for (const Size size : {Size{848, 480}, Size{640, 640}}) {
        const Frame frame(test::Portrait{.size = size, .scale = 2}.Draw());
        Engine engine(frame, photo::kVideo);
        EXPECT_EQ(facesInVideo(engine, frame), 1u) << size.width;

        // This engine starts small, so whatever was sized for 320 by 240 has to grow in Resume
        // before the larger frame is searched.
        Engine resumed(320, 240, ZEL_IMG_NV21, photo::kVideo);
        ASSERT_EQ(resumed->Pause(resumed.get()), ZEL_OK);
        ASSERT_EQ(resumed->Resume(resumed.get(), size.width, size.height, ZEL_IMG_NV21), ZEL_OK);
        EXPECT_EQ(facesInVideo(resumed, frame), 1u) << size.width << " after Resume";
    }
    const Frame still(test::Portrait{.size = {6528, 4896}, .scale = 16}.Draw());  // 32 MP.
    Engine engine(still, kCpuStill);
    // One call is enough for a still, whose scan is not spread over frames.
    EXPECT_EQ(engine.Detect(still).size(), 1u);
}

// Whatever allocation fails, creation gives it back, frees all that it had and leaves the pointer alone.
TEST(Lifecycle, CreationUnwindsFromAnyFailedAllocation) {
    const std::string& tuning = photo::ShippedTuningXml();
    for (const uint32_t flags : {kCpuStill, photo::kVideo}) {
        // A first run without failures counts the allocations of a creation, so that the loop
        // below can fail each of them in turn.
        long requests = 0;
        {
            test::CountingAllocator allocator;
            ZelEngineCtx* engine = nullptr;
            // The internal function is called because it takes an allocator, which the public
            // ZelEngineCreate does not.
            ASSERT_EQ(engine::CreateEngine(allocator, {320, 240}, ZEL_IMG_NV21, flags, tuning.c_str(), &engine),
                      ZEL_OK);
            requests = allocator.requests();
            engine->ops->Destroy(engine);
        }
        for (long failing = 0; failing < requests; ++failing) {
            // Each attempt has its own allocator, so its count starts from zero. With 50 requests,
            // say, `failing` runs from 0 to 49.
            test::CountingAllocator allocator;
            allocator.FailAt(failing);
            ZelEngineCtx untouched{};
            ZelEngineCtx* engine = &untouched;
            const ZelStatus status =
                engine::CreateEngine(allocator, {320, 240}, ZEL_IMG_NV21, flags, tuning.c_str(), &engine);
            if (status == ZEL_OK) {
                engine->ops->Destroy(engine);  // The GPU can do without a few of its caches.
            } else {
                EXPECT_EQ(status, ZEL_NO_SYSTEM_RESOURCES) << failing;
                // As above, the caller's pointer must still hold its old value and not a
                // half-built engine.
                EXPECT_EQ(engine, &untouched) << failing;
            }
        }
    }
}

// A request that runs out of memory says so, and the engine goes on as before.
TEST(Lifecycle, RequestsSurviveAFailedAllocation) {
    const Frame original(kPortrait.Draw());
    // The configuration only points at this record, so the record has to outlive it.
    const FaceEffectConfig everyone{.kind = ZEL_FACE_CONFIG_GLOBAL, .sksm = 200, .slim = 100};
    const ZelConfiguration configuration{.settings = {.ctemp = 128}, .faceConfigCount = 1, .faceConfigs = &everyone};
    // Fails the allocation with this number, counted from the first request, or none; gives the allocations made.
    const auto serve = [&](uint32_t flags, long failing) {
        test::CountingAllocator allocator;
        ZelEngineCtx* created = nullptr;
        EXPECT_EQ(engine::CreateEngine(allocator, kPortrait.size, ZEL_IMG_NV21, flags,
                                       photo::ShippedTuningXml().c_str(), &created),
                  ZEL_OK);
        // The wrapper is declared after the allocator and is therefore destroyed before it, while
        // the engine's memory can still be given back.
        Engine engine(created);
        EXPECT_EQ(engine->SetConfiguration(created, &configuration), ZEL_OK);
        // Creation and configuration have allocated already. Taking the count here leaves them out
        // of the number returned.
        const long first = allocator.requests();
        if (failing >= 0) allocator.FailAt(failing);
        for (int i = 0; i < 4; ++i) {
            Frame frame = original;
            const ZelImage image = frame.image();
            // A braced list is evaluated from left to right, so each frame is detected first and
            // then processed under the same id. A null face list is accepted.
            for (const ZelStatus status :
                 {engine->DetectFaces(created, i, &image, 0), engine->ProcessImage(created, i, &image, nullptr, 0)}) {
                EXPECT_TRUE(status == ZEL_OK || status == ZEL_NO_SYSTEM_RESOURCES) << status;
            }
            // Failures are possible in rounds 0 and 1 only. Rounds 2 and 3 show the recovery, and
            // the last frame must come back changed.
            if (i == 1) allocator.StopFailing();
            if (i == 3) {
                EXPECT_FALSE(frame == original) << "failing allocation " << failing;
            }
        }
        return allocator.requests() - first;
    };
    for (const uint32_t flags : {kCpuStill, uint32_t{ZEL_FLAG_VIDEO_LANDMARKS}}) {
        // The run without a failure gives the number of allocations from which the loop below
        // takes its range.
        const long requests = serve(flags, -1);
        // A still's drawing allocates much, and in few ways.
        const long stride = flags == kCpuStill ? requests / 3 : 4;
        // Only the first half is tried, because failing stops after two of the four rounds. With
        // 300 requests a still fails at 0 and 100, while video tries every fourth.
        for (long failing = 0; failing < requests / 2; failing += stride) serve(flags, failing);
    }
}

// The shipped document with every number that is not part of a list, nor the path, replaced by `value`.
std::string WithEveryScalar(std::string xml, std::string_view value) {
    constexpr std::string_view kKey = "<Param name=\"";
    // The search goes on from just behind the current key. Replacing text changes only what
    // follows the key, so that position stays valid whatever the length of the new value.
    for (size_t key = xml.find(kKey); key != std::string::npos; key = xml.find(kKey, key + 1)) {
        const size_t begin = xml.find('>', key) + 1;
        const size_t end = xml.find('<', begin);
        // This view looks into `xml` itself and must not be used once the replacement below has
        // changed the string.
        const std::string_view text(xml.data() + begin, end - begin);
        // A comma marks a list. The second test reads the start of the parameter's name, which
        // begins right after kKey. A text of 12 is replaced, but 1,2,3 stays.
        if (text.find(',') == text.npos && xml.compare(key + kKey.size(), 4, "Bin_") != 0) {
            xml.replace(begin, end - begin, value);
        }
    }
    return xml;
}

// The reader takes any number, so each of its users must guard its own divisors, sizes and indices.
TEST(Lifecycle, NoTuningValueBringsTheEngineDown) {
    const Frame original(kPortrait.Draw());
    // Every face effect and many global ones are switched on, so that the altered tuning values
    // are really used and not passed over with an idle effect.
    const photo::Look everything{
        .face = photo::EveryFaceEffect(200),
        .global = {.sksm = 100, .skto = 100, .sl = 200, .sc = 200, .ctemp = 90, .dn = 100, .deflash = 200},
        .eff = 5};
    // Zero tries the divisors, -1 the sizes and indices, and 1e9 the upper limits. Every ordered
    // comparison with nan is false, so a check such as value < minimum lets it through.
    for (const char* value : {"0", "-1", "1e9", "nan"}) {
        const std::string tuning = WithEveryScalar(photo::ShippedTuningXml(), value);
        // Video that smooths as stills do takes the GPU through the keys of its still passes, and in a fraction of
        // the time.
        for (const uint32_t flags : {kCpuStill, uint32_t{ZEL_FLAG_VIDEO_LANDMARKS | ZEL_FLAG_DRAW_OPTION}}) {
            Engine engine(original, flags, tuning);
            ASSERT_EQ(engine.Configure(everything), ZEL_OK);
            // The video pipeline takes two frames to fill, so the third is the first that can come
            // out drawn.
            for (int i = 0; i < 3; ++i) {
                Frame frame = original;
                // The status may be anything, since the test is only that the process survives.
                static_cast<void>(engine.Process(frame));
            }
        }
    }
}

TEST(Lifecycle, APausedEngineTakesNoFramesUntilItResumes) {
    Frame frame(kPortrait.Draw());
    const ZelImage image = frame.image();
    ZelFaceList none{};
    // A height of 0 is not refused but creates the engine paused, so the first round begins in the
    // same state as the second, which follows a real Pause.
    Engine engine(320, 0, ZEL_IMG_NV21, kCpuStill);
    for (int round = 0; round < 2; ++round) {
        // A size with a zero in it is accepted and leaves the engine paused, as the refusals below
        // show.
        EXPECT_EQ(engine->Resume(engine.get(), 0, 320, ZEL_IMG_NV21), ZEL_OK);
        // A refused Resume must not start the engine either.
        EXPECT_EQ(engine->Resume(engine.get(), 320, 320, ZEL_IMG_YUYV), ZEL_INVALID_ARG);
        EXPECT_EQ(engine->DetectFaces(engine.get(), 0, &image, 0), ZEL_NOT_SUPPORTED);
        EXPECT_EQ(engine.Process(frame), ZEL_NOT_SUPPORTED);
        EXPECT_EQ(engine->GetFaces(engine.get(), &none), ZEL_NOT_SUPPORTED);

        ASSERT_EQ(engine->Resume(engine.get(), 320, 320, ZEL_IMG_NV21), ZEL_OK);
        // Resume is for a paused engine only, even when size and format are the ones in use.
        EXPECT_EQ(engine->Resume(engine.get(), 320, 320, ZEL_IMG_NV21), ZEL_NOT_SUPPORTED);
        // In the second round this also shows that the face found in the first did not outlast the
        // pause.
        EXPECT_TRUE(engine.Faces().empty());
        EXPECT_EQ(engine.Detect(frame).size(), 1u);
        ASSERT_EQ(engine->Pause(engine.get()), ZEL_OK);
    }
}

TEST(Lifecycle, NullArgumentsAreRefused) {
    // The engine is running, so ZEL_NOT_SUPPORTED from a paused one cannot get in the way of the
    // answers expected here.
    Engine engine(320, 320, ZEL_IMG_NV21, kCpuStill);
    const ZelConfiguration recordsMissing{.faceConfigCount = 1};
    ZelFaceList arrayMissing{.count = 1};
    ZelFaceList negative{.count = -1};
    // The calls go through the real engine's table in both rounds, and only the context argument
    // becomes null.
    for (ZelEngineCtx* context : {engine.get(), static_cast<ZelEngineCtx*>(nullptr)}) {
        for (const ZelStatus status :
             {engine->SetConfiguration(context, nullptr), engine->SetConfiguration(context, &recordsMissing),
              engine->DetectFaces(context, 0, nullptr, 0), engine->ProcessImage(context, 0, nullptr, nullptr, 0),
              engine->GetFaces(context, nullptr), engine->GetFaces(context, &arrayMissing),
              engine->GetFaces(context, &negative)}) {
            EXPECT_EQ(status, ZEL_INVALID_ARG);
        }
        // It returns nothing to check. It only has to come back, with a null context too.
        ZelEngineCtx_SetShowFaceRectangles(context, 1, 1);
    }
    EXPECT_EQ(engine->Pause(nullptr), ZEL_INVALID_ARG);
    EXPECT_EQ(engine->Resume(nullptr, 320, 320, ZEL_IMG_NV21), ZEL_INVALID_ARG);
    engine->Destroy(nullptr);
}

TEST(Lifecycle, AMalformedFrameIsRefusedUntouched) {
    const Frame original(kPortrait.Draw());
    Engine engine(original, kCpuStill);
    // The colour setting would alter any frame that was drawn, so an unchanged frame means that
    // the refusal came before the first write.
    ASSERT_EQ(engine.Configure({.global = {.ctemp = 200}}), ZEL_OK);
    // Each entry spoils one thing in an otherwise valid call. A stride of 318 is shorter than the
    // row of 320 pixels, and a count of 1 comes with no array behind it.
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
        // Every fault gets a fresh copy, so damage done by one cannot show up under another.
        const Frame frame = original;
        ZelImage image = frame.image();
        ZelFaceList list{};
        spoil(image, list);
        // `spoil` refers to the array's own element, so the subtraction gives its index, which
        // names the fault in a failure.
        EXPECT_EQ(engine->ProcessImage(engine.get(), 0, &image, &list, 0), ZEL_INVALID_ARG) << &spoil - kFaults;
        EXPECT_TRUE(frame == original);
    }
}

TEST(Lifecycle, AnUnconfiguredEngineChangesNothing) {
    const Frame original(kPortrait.Draw());
    for (const uint32_t flags : {kCpuStill, uint32_t{ZEL_FLAG_STILL}, photo::kVideo}) {
        Engine engine(original, flags);
        // Four frames go beyond the two that fill the video pipeline. They are all alike, so a
        // frame that comes out late still has to equal the original.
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
    // Without drawing there is nothing to configure, so even an empty configuration is refused.
    // Detection must still work after both refusals.
    EXPECT_EQ(engine.Configure({}), ZEL_NOT_SUPPORTED);
    EXPECT_EQ(engine.Process(frame), ZEL_NOT_SUPPORTED);
    EXPECT_EQ(engine.Detect(frame).size(), 1u);
}

}  // namespace
}  // namespace zel
