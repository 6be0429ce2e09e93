// The frame sizes that phones have, and a crowd: the face of a real photograph is found and drawn at each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "photo/engine.h"
#include "support/portrait.h"

namespace zel {
namespace {

using photo::Engine;
using photo::Frame;
using test::Portrait;

const photo::Look kSmoothed{.face = {.kind = ZEL_FACE_CONFIG_GLOBAL, .sksm = 255, .skto = 200},
                            .global = {.sksm = 255, .ctemp = 128}};

// The face is at a tenth of the shorter side and somewhat off the centre.
Portrait SittingIn(Size size) {
    // A 320x240 frame gets a scale of 240 / 320 * 1.4 = 1.05 and a shift of 35 to the right and 21
    // up; the face grows with the frame from there.
    const double scale = size.shorterSide() / 320.0 * 1.4;
    return {.size = size, .scale = scale, .shift = {size.width / 9, -size.height / 11}};
}

bool Contains(const ZelRect& rect, Point point) {
    // The right and bottom edges lie outside: a rectangle at x 10 with a width of 5 holds 10 to
    // 14.
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width && point.y < rect.y + rect.height;
}

// How many luma bytes inside `rect` differ between the frames.
int ChangesIn(const Frame& before, const Frame& after, const ZelRect& rect) {
    int changes = 0;
    // The rectangle is not clipped here, so it has to lie inside both frames. An empty one gives
    // 0.
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) changes += before.Y(x, y) != after.Y(x, y);
    }
    return changes;
}

class PhoneSizes : public testing::TestWithParam<Size> {};

// The CPU alone corrects no still with a side under 256 pixels; the GPU does.
TEST_P(PhoneSizes, TheFaceIsFoundAndDrawnInAStill) {
    const Portrait portrait = SittingIn(GetParam());
    const Frame original(portrait.Draw());
    // Of the sizes below only 320x240 has a side under 256, so it alone runs without the
    // restriction to the CPU.
    Engine engine(original, GetParam().shorterSide() < 256 ? uint32_t{ZEL_FLAG_STILL} : photo::kCpuStill);
    ASSERT_EQ(engine.Configure(kSmoothed), ZEL_OK);
    Frame frame = original;
    ASSERT_EQ(engine.Process(frame), ZEL_OK);
    const std::vector<ZelFace> faces = engine.Faces();
    ASSERT_EQ(faces.size(), 1u);
    // Both points lie at the eyes of the photograph. One face of the right count is not enough: a
    // rectangle found elsewhere in the picture, or one that holds a single eye, fails here.
    EXPECT_TRUE(Contains(faces[0].rect, portrait.Map(204, 101)) && Contains(faces[0].rect, portrait.Map(247, 103)));
    // More than a tenth of the face's pixels must differ in luma: for a rectangle of 100x100 that
    // is more than 1000. A few stray changes do not count as drawing.
    EXPECT_GT(ChangesIn(original, frame, faces[0].rect), faces[0].rect.width * faces[0].rect.height / 10);
}

TEST_P(PhoneSizes, TheFaceIsFoundAndDrawnInVideo) {
    const char* driver = std::getenv("GALLIUM_DRIVER");
    // The bound itself is allowed, so 320x240 still runs on softpipe while the larger sizes are
    // skipped.
    if (driver && std::string_view(driver) == "softpipe" && GetParam().width * GetParam().height > 320 * 240) {
        GTEST_SKIP() << "softpipe takes minutes for a frame this large";
    }
    const Portrait portrait = SittingIn(GetParam());
    const Frame original(portrait.Draw());
    Engine engine(original, photo::kVideo);
    ASSERT_EQ(engine.Configure(kSmoothed), ZEL_OK);
    // Process draws into the frame it is given, so each request gets a fresh copy; one frame used
    // six times would be smoothed over and over. Only the faces after the sixth request and the
    // sixth frame are judged, which gives the engine the earlier frames to find the face.
    Frame frames[] = {original, original, original, original, original, original};
    for (Frame& frame : frames) ASSERT_EQ(engine.Process(frame), ZEL_OK);
    const std::vector<ZelFace> faces = engine.Faces();
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_TRUE(Contains(faces[0].rect, portrait.Map(204, 101)) && Contains(faces[0].rect, portrait.Map(247, 103)));
    EXPECT_GT(ChangesIn(original, frames[5], faces[0].rect), faces[0].rect.width * faces[0].rect.height / 10);
}

INSTANTIATE_TEST_SUITE_P(Of, PhoneSizes,
                         testing::Values(Size{320, 240}, Size{640, 640}, Size{848, 480}, Size{1280, 720},
                                         Size{1080, 1920}, Size{1440, 1080}, Size{3840, 2160}, Size{4000, 3000},
                                         Size{8000, 6000}),
                         [](const auto& test) {
                             // Test names may hold only letters, digits and underscores, hence the
                             // plain x between the numbers, as in 1280x720.
                             return std::to_string(test.param.width) + "x" + std::to_string(test.param.height);
                         });

// As many faces as a frame may have, in a group photograph of four rows.
TEST(Crowd, TwentyFacesAreFoundAndDrawn) {
    constexpr int kColumns = 5;
    constexpr int kRows = 4;
    const Portrait sitter{.size = {240, 240}, .scale = 2};
    const photo::Picture head = sitter.Draw();
    photo::Picture group(kColumns * 240, kRows * 240);
    // The heads fill the rows from left to right: number 7 goes to column 2 of row 1, at 480, 240.
    for (int i = 0; i < kColumns * kRows; ++i) photo::Paste(group, head, i % kColumns * 240, i / kColumns * 240);
    const Frame original(group);

    Engine engine(original, photo::kCpuStill);
    ASSERT_EQ(engine.Configure(kSmoothed), ZEL_OK);
    Frame frame = original;
    ASSERT_EQ(engine.Process(frame), ZEL_OK);
    const std::vector<ZelFace> faces = engine.Faces();
    ASSERT_EQ(faces.size(), size_t{ZEL_MAX_FACES});
    std::vector<bool> seen(kColumns * kRows);
    for (const ZelFace& face : faces) {
        // The centre of the rectangle tells which head was found: x 500 with a width of 120 has
        // its centre at 560, which is column 2.
        const int column = (face.rect.x + face.rect.width / 2) / 240;
        const int row = (face.rect.y + face.rect.height / 2) / 240;
        // This has to stop the test, since the next line uses both numbers as an index into seen.
        ASSERT_TRUE(column < kColumns && row < kRows);
        seen[row * kColumns + column] = true;
        EXPECT_GT(ChangesIn(original, frame, face.rect), face.rect.width * face.rect.height / 10);
    }
    // Counting the cells and not the faces catches two faces reported on one head while another
    // head is missed.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kColumns * kRows);
}

}  // namespace
}  // namespace zel
