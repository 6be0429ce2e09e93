// The engine touches the caller's frames only inside their pixels: each plane lies between pages that may not be read
// or written, and the bytes after each row are marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "photo/engine.h"
#include "photo/frame.h"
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

// What each mode corrects: video is drawn on the GPU, which uploads these five formats; stills on the CPU too, which
// takes semi-planar frames alone, though it leaves a frame under 256 pixels on a side to the GPU. Every other format
// is refused, and the frame left as it was.
const std::vector<ZelImageFormat> kCpuFormats = {ZEL_IMG_NV12, ZEL_IMG_NV21};
const std::vector<ZelImageFormat> kGpuFormats = {ZEL_IMG_444_PACKED, ZEL_IMG_NV12, ZEL_IMG_NV21, ZEL_IMG_I420,
                                                 ZEL_IMG_YV12};
// The formats that detection scales into its planar image, in every mode.
const std::vector<ZelImageFormat> kDetectedFormats = {ZEL_IMG_444_PACKED, ZEL_IMG_NV12, ZEL_IMG_NV21, ZEL_IMG_I420,
                                                      ZEL_IMG_YV12};

bool IsAmong(ZelImageFormat format, const std::vector<ZelImageFormat>& formats) {
    return std::ranges::find(formats, format) != formats.end();
}

// The luma of the face: the first byte of each pixel of plane 0, in every format that is drawn.
std::vector<uint8_t> FaceLuma(const ZelImage& image, const ZelFace& face) {
    const int32_t pixelBytes =
        test::LayoutOfFrame(image.format, image.width, image.height).planes[0].rowBytes / image.width;
    std::vector<uint8_t> luma;
    for (int32_t y = face.rect.y; y < face.rect.y + face.rect.height; ++y) {
        const uint8_t* row = image.planes[0].data + static_cast<ptrdiff_t>(y) * image.planes[0].stride;
        for (int32_t x = face.rect.x; x < face.rect.x + face.rect.width; ++x) luma.push_back(row[x * pixelBytes]);
    }
    return luma;
}

struct Mode {
    uint32_t flags;
    test::Portrait portrait;
    std::vector<GuardedFrame::Flush> flushes;
    std::vector<bool> givenFaces;  // whether the faces come with the frame, or the engine finds them
    const std::vector<ZelImageFormat>& drawn;
};

const std::vector<GuardedFrame::Flush> kBothEnds = {GuardedFrame::Flush::kEnd, GuardedFrame::Flush::kStart};

std::vector<Mode> Modes() {
#ifdef ZEL_SLOW_BUILD
    // Under emulation softpipe takes seconds for each frame: the GPU gets smaller frames, and fewer.
    const test::Portrait small{.size = {198, 150}, .scale = 1};
    return {{photo::kCpuStill, kPortrait, kBothEnds, {true, false}, kCpuFormats},
            {ZEL_FLAG_STILL, small, {GuardedFrame::Flush::kEnd}, {true}, kGpuFormats},
            {photo::kVideo, small, {GuardedFrame::Flush::kStart}, {true}, kGpuFormats}};
#else
    return {{photo::kCpuStill, kPortrait, kBothEnds, {true, false}, kCpuFormats},
            {ZEL_FLAG_STILL, kPortrait, kBothEnds, {true, false}, kCpuFormats},
            {photo::kVideo, kPortrait, kBothEnds, {true, false}, kGpuFormats}};
#endif
}

// Video frames come back drawn one request later, and the first request after creation draws nothing: two frames
// before the guarded ones let each of those come back corrected.
constexpr int kVideoFramesBeforeTheFirstDrawn = 2;

TEST(CallerMemory, NothingOutsideThePixelsIsReadOrWritten) {
    for (const auto& [flags, portrait, flushes, givenFaces, drawn] : Modes()) {
        const photo::Picture picture = portrait.Draw();
        const ZelFace face = portrait.Face();
        for (const ZelImageFormat format : test::kAllFormats) {
            const std::unique_ptr<photo::Engine> engine = EngineFor(format, flags, portrait.size);
            ASSERT_EQ(engine->Configure(EveryEffect()), ZEL_OK);
            const bool draws = IsAmong(format, drawn);
            // A video job may read its frame until the next request, so they all live as long as the engine.
            std::vector<photo::Frame> earlier;
            for (int i = 0; draws && !(flags & ZEL_FLAG_STILL) && i < kVideoFramesBeforeTheFirstDrawn; ++i) {
                const ZelImage image = earlier.emplace_back(picture, format).image();
                ASSERT_EQ((*engine)->ProcessImage(engine->get(), ZEL_NO_FRAME_ID, &image, nullptr, 0), ZEL_OK);
            }
            std::vector<std::unique_ptr<GuardedFrame>> frames;
            for (const auto flush : flushes) {
                const std::string what = Name(flags, format, flush);
                for (const bool given : givenFaces) {
                    auto& frame = frames.emplace_back(std::make_unique<GuardedFrame>(picture, format, kPadding, flush));
                    const std::vector<uint8_t> before = frame->Pixels();
                    const std::vector<uint8_t> faceBefore = FaceLuma(frame->image(), face);
                    ZelFace faces[] = {face};
                    ZelFaceList list{1, ZEL_FACES_FINAL, faces};
                    const ZelStatus status = (*engine)->ProcessImage(engine->get(), ZEL_NO_FRAME_ID, &frame->image(),
                                                                     given ? &list : nullptr, 0);
                    EXPECT_TRUE(frame->MarksIntact()) << what;
                    if (draws) {
                        EXPECT_EQ(status, ZEL_OK) << what << ", faces given: " << given;
                        EXPECT_TRUE(FaceLuma(frame->image(), face) != faceBefore) << what << ": the face is as it was";
                    } else {
                        EXPECT_EQ(status, ZEL_INVALID_ARG) << what;
                        EXPECT_TRUE(frame->Pixels() == before) << what << ": refused with " << status;
                    }
                }
                auto& detected = frames.emplace_back(std::make_unique<GuardedFrame>(picture, format, kPadding, flush));
                const std::vector<uint8_t> before = detected->Pixels();
                EXPECT_EQ((*engine)->DetectFaces(engine->get(), ZEL_NO_FRAME_ID, &detected->image(), 0),
                          IsAmong(format, kDetectedFormats) ? ZEL_OK : ZEL_INVALID_ARG)
                    << what;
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
