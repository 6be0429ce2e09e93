// The engine touches the caller's frames only inside their pixels: each plane lies between pages that may not be read
// or written, and the bytes after each row are marked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "photo/engine.h"
#include "support/guarded_frame.h"
#include "support/portrait.h"

namespace zel {
namespace {

using test::GuardedFrame;

// Of sides that leave odd chroma rows and columns, that no vector width divides, and large enough to be corrected.
const test::Portrait kPortrait{.size = {326, 262}, .scale = 1.5};
constexpr int kPadding = 13;

std::string Name(uint32_t flags, ZelImageFormat format, GuardedFrame::Flush flush) {
    char name[96];
    std::snprintf(name, sizeof name, "flags 0x%x, format 0x%08x, %s against the guard", flags, format,
                  flush == GuardedFrame::Flush::kEnd ? "end" : "start");
    return name;
}

photo::Look EveryEffect() {
    photo::Look look;
    look.face = photo::EveryFaceEffect(200);
    look.global = {.sksm = 200, .skto = 200, .sktoty = 1, .sl = 200, .sc = 200, .ctemp = 90, .dn = 200, .deflash = 200};
    look.eff = 3;
    look.effStrength = 200;
    return look;
}

// An engine for the format if it takes one, else for NV21, which any frame size and format may then be given to.
std::unique_ptr<photo::Engine> EngineFor(ZelImageFormat format, uint32_t flags, Size size = kPortrait.size) {
    ZelEngineCtx* created = nullptr;
    if (ZelEngineCreate(size.width, size.height, format, flags, photo::ShippedTuningXml().c_str(), &created) !=
        ZEL_OK) {
        EXPECT_EQ(
            ZelEngineCreate(size.width, size.height, ZEL_IMG_NV21, flags, photo::ShippedTuningXml().c_str(), &created),
            ZEL_OK);
    }
    return std::make_unique<photo::Engine>(created);
}

struct Mode {
    uint32_t flags;
    test::Portrait portrait;
    std::vector<GuardedFrame::Flush> flushes;
    std::vector<bool> givenFaces;  // whether the faces come with the frame, or the engine finds them
};

const std::vector<GuardedFrame::Flush> kBothEnds = {GuardedFrame::Flush::kEnd, GuardedFrame::Flush::kStart};

std::vector<Mode> Modes() {
#ifdef ZEL_SLOW_BUILD
    // Under emulation softpipe takes seconds for each frame: the GPU gets smaller frames, and fewer.
    const test::Portrait small{.size = {198, 150}, .scale = 1};
    return {{photo::kCpuStill, kPortrait, kBothEnds, {true, false}},
            {ZEL_FLAG_STILL, small, {GuardedFrame::Flush::kEnd}, {true}},
            {photo::kVideo, small, {GuardedFrame::Flush::kStart}, {true}}};
#else
    return {{photo::kCpuStill, kPortrait, kBothEnds, {true, false}},
            {ZEL_FLAG_STILL, kPortrait, kBothEnds, {true, false}},
            {photo::kVideo, kPortrait, kBothEnds, {true, false}}};
#endif
}

TEST(CallerMemory, NothingOutsideThePixelsIsReadOrWritten) {
    for (const auto& [flags, portrait, flushes, givenFaces] : Modes()) {
        const photo::Picture picture = portrait.Draw();
        const ZelFace face = portrait.Face();
        for (const ZelImageFormat format : test::kAllFormats) {
            const std::unique_ptr<photo::Engine> engine = EngineFor(format, flags, portrait.size);
            ASSERT_EQ(engine->Configure(EveryEffect()), ZEL_OK);
            // A video job may read its frame until the next request, so they all live as long as the engine.
            std::vector<std::unique_ptr<GuardedFrame>> frames;
            for (const auto flush : flushes) {
                const std::string what = Name(flags, format, flush);
                for (const bool given : givenFaces) {
                    auto& frame = frames.emplace_back(std::make_unique<GuardedFrame>(picture, format, kPadding, flush));
                    const std::vector<uint8_t> before = frame->Pixels();
                    ZelFace faces[] = {face};
                    ZelFaceList list{1, ZEL_FACES_FINAL, faces};
                    const ZelStatus status = (*engine)->ProcessImage(engine->get(), ZEL_NO_FRAME_ID, &frame->image(),
                                                                     given ? &list : nullptr, 0);
                    EXPECT_TRUE(frame->MarksIntact()) << what;
                    if (status < 0) {
                        EXPECT_TRUE(frame->Pixels() == before) << what << ": refused with " << status;
                    }
                }
                auto& detected = frames.emplace_back(std::make_unique<GuardedFrame>(picture, format, kPadding, flush));
                const std::vector<uint8_t> before = detected->Pixels();
                static_cast<void>((*engine)->DetectFaces(engine->get(), ZEL_NO_FRAME_ID, &detected->image(), 0));
                EXPECT_TRUE(detected->MarksIntact()) << what;
                EXPECT_TRUE(detected->Pixels() == before) << what << ": detection wrote into the frame";
            }
        }
    }
}

// A frame that the engine refuses comes back as it was, and nothing was read past its planes on the way.
TEST(CallerMemory, ARefusedFrameIsLeftAsItWas) {
    const photo::Picture picture = kPortrait.Draw();
    const struct {
        const char* what;
        void (*spoil)(ZelImage&);
    } kSpoils[] = {
        {"a short stride", [](ZelImage& image) { image.planes[0].stride = image.width - 1; }},
        {"a negative stride", [](ZelImage& image) { image.planes[0].stride = -image.planes[0].stride; }},
        {"a missing plane", [](ZelImage& image) { image.planes[1].data = nullptr; }},
        {"an odd width", [](ZelImage& image) { --image.width; }},
        {"an unknown format", [](ZelImage& image) { image.format = 0x30100003; }},
    };
    for (const uint32_t flags : {photo::kCpuStill, uint32_t{ZEL_FLAG_STILL}, photo::kVideo}) {
        const std::unique_ptr<photo::Engine> engine = EngineFor(ZEL_IMG_NV21, flags);
        ASSERT_EQ(engine->Configure(EveryEffect()), ZEL_OK);
        for (const auto& [what, spoil] : kSpoils) {
            GuardedFrame frame(picture, ZEL_IMG_NV21, kPadding, GuardedFrame::Flush::kEnd);
            const std::vector<uint8_t> before = frame.Pixels();
            ZelImage image = frame.image();
            spoil(image);
            EXPECT_EQ((*engine)->ProcessImage(engine->get(), 0, &image, nullptr, 0), ZEL_INVALID_ARG) << what;
            EXPECT_EQ((*engine)->DetectFaces(engine->get(), 0, &image, 0), ZEL_INVALID_ARG) << what;
            EXPECT_TRUE(frame.Pixels() == before && frame.MarksIntact()) << what << ", flags " << flags;
        }
    }
}

}  // namespace
}  // namespace zel
