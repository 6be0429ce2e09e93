// The arithmetic between the caller's frame and the libraries.
#include <gtest/gtest.h>

#include "engine/eye_pairs.h"
#include "engine/face_finder.h"
#include "engine/frame_geometry.h"
#include "engine/gpu_thread.h"

namespace zel::engine {
namespace {

TEST(FrameGeometry, DetectionSize) {
    // The frame is divided by a whole number, here 1, 1, 4, 3, 3, 4, 8 and 8, so one factor leads
    // back to the frame. The size is also kept even: 3000 / 8 is 375, which becomes 374.
    const std::pair<Size, Size> kCases[] = {
        {{640, 640}, {640, 640}},   {{848, 480}, {848, 480}},   {{1280, 720}, {320, 180}},  {{1920, 1080}, {640, 360}},
        {{1080, 1920}, {360, 640}}, {{1920, 1440}, {480, 360}}, {{3264, 2448}, {408, 306}}, {{4000, 3000}, {500, 374}}};
    for (const auto& [frame, detection] : kCases) EXPECT_EQ(DetectionSize(frame), detection) << frame.width;
}

TEST(FrameGeometry, OnlyLargeVideoIsHalved) {
    // Halving needs the flag, a frame as large as 1280 by 720 and no still flag. Each later line
    // takes away one of these, the first of them by only two rows.
    EXPECT_EQ(ProcessingSize({1280, 720}, ZEL_FLAG_HALF_SIZE), (Size{640, 360}));
    EXPECT_EQ(ProcessingSize({1280, 718}, ZEL_FLAG_HALF_SIZE), (Size{1280, 718}));
    EXPECT_EQ(ProcessingSize({1280, 720}, ZEL_FLAG_HALF_SIZE | ZEL_FLAG_STILL), (Size{1280, 720}));
    EXPECT_EQ(ProcessingSize({1280, 720}, 0), (Size{1280, 720}));
}

TEST(FrameGeometry, TheAngleFollowsMirrorAndFlip) {
    const struct {
        int32_t angle, mirrored, flipped, both;
    } kCases[] = {{90, -90, 90, -90}, {-90, 90, -90, 90}, {30, -30, 150, -150},     {-30, 30, -150, 150},
                  {180, 180, 0, 0},   {0, 0, 180, 180},   {-180, -180, -180, -180}, {270, -270, -90, 90}};
    for (const auto& [angle, mirrored, flipped, both] : kCases) {
        EXPECT_EQ(MapFrameAngle(angle, 0), angle);
        EXPECT_EQ(MapFrameAngle(angle, ZEL_FLAG_MIRROR), mirrored);
        EXPECT_EQ(MapFrameAngle(angle, ZEL_FLAG_FLIP), flipped);
        EXPECT_EQ(MapFrameAngle(angle, ZEL_FLAG_MIRROR | ZEL_FLAG_FLIP), both);
    }
}

TEST(EyePairs, BoxesFollowTheEyeDistanceOrElseTheFace) {
    // Eye centres have ten fractional bits, hence the shifts, while the rectangles are in whole
    // pixels.
    const FdFaceResult results[] = {
        {.eyeCentre1 = {100 << 10, 80 << 10}, .eyeCentre2 = {200 << 10, 80 << 10}, .rect = {50, 30, 200, 200}},
        {.eyeCentre1 = {0, 80 << 10}, .eyeCentre2 = {200 << 10, 80 << 10}, .rect = {50, 30, 120, 120}},
        {.eyeCentre1 = {7, 0}, .rect = {50, 30, 120, 120}}};
    using Boxes = std::array<Rect, 2>;
    const Faces video = EyePairsToFaces(results, false);
    // The eyes are 100 pixels apart and each box is 70 wide, so the first starts at 100 - 35 = 65
    // and 80 - 35 = 45.
    EXPECT_EQ(video[0].eyes, (Boxes{{{65, 45, 70, 70}, {165, 45, 70, 70}}}));
    // An eye at x 0 counts as not found and gets an empty box. With no eye distance to go by, the
    // other box is a third of the face's width: 120 / 3 = 40, starting at 200 - 20 = 180.
    EXPECT_EQ(video[1].eyes, (Boxes{{{0, 80, 0, 0}, {180, 60, 40, 40}}}));
    // Seven units are less than one pixel, so this eye counts as missing as well.
    EXPECT_EQ(video[2].eyes, Boxes{});
    // Stills use smaller boxes, about half the eye distance, set slightly inward and lower: the
    // first is centred near (101, 84) instead of (100, 80).
    EXPECT_EQ(EyePairsToFaces(results, true)[0].eyes, (Boxes{{{76, 59, 51, 51}, {173, 59, 51, 51}}}));
}

// An eye box in the frame is centred on its eye, rounded to the detection image's nearest pixel and scaled from there,
// wherever in the frame the eye lies: nothing pulls it towards the origin.
TEST(EyePairs, ABoxIsCentredOnItsEyeAnywhereInTheFrame) {
    for (const Size frame : {Size{640, 480}, Size{1280, 720}, Size{1920, 1080}}) {
        const Size detection = DetectionSize(frame);
        const int32_t factor = frame.width / detection.width;
        // The margin of 40 keeps the second eye, about 31 pixels further on, inside the image. As
        // y follows the diagonal, both coordinates run from near the origin to the far side.
        for (int32_t x = 10; x < detection.width - 40; x += 7) {
            SCOPED_TRACE(testing::Message() << frame.width << " at " << x);
            const int32_t y = x * detection.height / detection.width;
            // A quarter of a pixel on from the first eye, three quarters on from the second.
            const FdFaceResult result{.eyeCentre1 = {(x << 10) + 256, (y << 10) + 256},
                                      .eyeCentre2 = {((x + 30) << 10) + 768, (y << 10) + 768}};
            const CorrectionFace face = Scale(detection, frame)(EyePairsToFaces({&result, 1}, false)[0]);
            // At 1280 by 720 the factor is 4. For x = 10, y is 5, and the second eye at (40.75,
            // 5.75) rounds to (41, 6), so its box must be centred on (164, 24).
            const Point rounded[] = {{x, y}, {x + 31, y + 1}};
            for (size_t eye = 0; eye < std::size(rounded); ++eye)
                EXPECT_EQ(face.eyes[eye].centre(), rounded[eye] * factor);
        }
    }
}

TEST(GpuThread, PassesTheUpperFlagsOn) {
    // Bit 0x40000 is set in both results. The upper bits 0x1200000 pass unchanged, while the low
    // bits are translated: 0x88 becomes 3 and 0x203 leaves nothing.
    EXPECT_EQ(DrawEngineFlags(0x88), 0x40003u);
    EXPECT_EQ(DrawEngineFlags(0x1200203), 0x1240000u);
}

}  // namespace
}  // namespace zel::engine
