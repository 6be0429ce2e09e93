/*
 * Covers the items made for eyes, namely circles for enlargement and regions below the eye, and
 * the iris detection that refines the circles afterwards. Run builds the items from eye boxes or
 * landmarks, and WithIrises then takes those parameters together with the frame and returns an
 * adjusted copy. Synthetic eyes with a known centre, radius and turn give the expected answers.
 * Video tests rely on weights and positions that an engine keeps between frames, so their order
 * matters.
 */
#include <cmath>

#include "cpuengine/iris/circle_fit.h"
#include "cpuengine/iris/eye_patch.h"
#include "cpuengine/iris/iris_detection.h"
#include "cpuengine/iris/iris_span.h"
#include "support/photographs.h"
#include "test_analysis.h"

namespace zel::test {
namespace {

TEST(EyeItems, FadeInAndOutInVideo) {
    ZelTuningInterface tuning = Tuning();
    tuning.eyeCircles = {0.25};
    tuning.eyeEnlargement = {0.5, 0.5};
    Analysis analysis(kVideo, {640, 480}, tuning);
    const photo::Frame frame = FlatFrame();

    std::vector<double> regionWeights, circleWeights;
    for (int i = 0; i < 9; ++i) {
        // The condition is the length of the vector: one face for the first five frames, none for
        // the last four.
        const CorrectionParams params = analysis.Run(frame, std::vector(i < 5, PlainFace(7, {100, 100})));
        // -1 records that the list is empty, which tells an item that has been dropped apart from
        // one whose weight is merely low.
        regionWeights.push_back(params.regions.empty() ? -1 : params.regions[1].weight);
        circleWeights.push_back(params.circles.empty() ? -1 : params.circles[1].weight);
    }
    // Regions move by 0.25 a frame and circles by 0.5. An item is removed when its weight would
    // reach 0, so the circles vanish on the seventh frame and the regions on the ninth.
    EXPECT_EQ(regionWeights, (std::vector<double>{0.25, 0.5, 0.75, 1, 1, 0.75, 0.5, 0.25, -1}));
    EXPECT_EQ(circleWeights, (std::vector<double>{0.5, 1, 1, 1, 1, 0.5, -1, -1, -1}));

    // The old items are gone by now, so the circle starts right at the eye's centre. The next
    // frame moves the eye by 101 pixels to 261, and halfway between 160 and 261 is 210.5, cut to
    // 210.
    EXPECT_EQ(analysis.Run(frame, {PlainFace(7, {100, 100})}).circles[0].centre, (Point{160, 170}));
    EXPECT_EQ(analysis.Run(frame, {PlainFace(7, {201, 100})}).circles[0].centre, (Point{210, 170})) << "halfway";
}

TEST(EyeItems, EachFaceOfAStillGetsTwoEvenIfIdsRepeat) {
    Analysis analysis(kStill);
    analysis.levels = {.eenl = 3, .ecirc = 4};
    // With equal ids, matching by id would merge the two faces. Entry 3 must be the second eye of
    // the second face, centred at 300 + 120 + 20 = 440 and 200 + 50 + 20 = 270.
    const CorrectionParams params = analysis.Run(FlatFrame(), {PlainFace(0, {0, 0}), PlainFace(0, {300, 200})});
    ASSERT_EQ(params.circles.size(), 4u);
    ASSERT_EQ(params.regions.size(), 4u);
    EXPECT_EQ(params.circles[3].centre, (Point{440, 270}));
    EXPECT_EQ(params.circles[3].radius, 20);
    EXPECT_EQ(params.circles[3].level, 3);
    EXPECT_EQ(params.circles[3].weight, 1);
    // For an eye box 40 wide the region is 60 wide and 45 deep, centred on the eye and starting at
    // its middle row.
    EXPECT_EQ(params.regions[3].bounds, (Rect{410, 270, 60, 45}));
    EXPECT_EQ(params.regions[3].level, 4);
}

TEST(EyeItems, TheRegionLiesTowardsTheChinAndIsMeasuredThere) {
    Analysis analysis(kStill);
    analysis.levels.ecirc = 255;
    CorrectionFace face = PlainFace(1, {100, 100});
    // The roll field is not set here, so the turn has to be derived from the eye boxes, whose
    // centres are (220, 160) and (220, 240).
    face.eyes = {{{200, 140, 40, 40}, {200, 220, 40, 40}}};  // Rolled by 90 degrees: the chin points left.
    photo::Frame frame = FlatFrame();
    // The patch covers columns 170 to 221 and so contains the whole region. A mean of 60 rather
    // than 150 shows that the turned region was measured.
    Paint(frame, {170, 100, 52, 200}, {60, 110, 150});
    const EyeRegionItem region = analysis.Run(frame, {face}).regions[0];
    EXPECT_EQ(region.corners, (std::array<Point, 4>{{{220, 130}, {220, 190}, {175, 190}, {175, 130}}}));
    EXPECT_EQ(region.meanLuma, 60u);

    face = PlainFace(1, {100, 100});
    std::ranges::copy(std::array<Point, 6>{{{178, 170}, {166, 175}, {154, 175}, {142, 170}, {154, 165}, {166, 165}}},
                      face.points.begin() + kLeftEyeInner);
    // The eye box alone would give {130, 170, 60, 45}, so these bounds show that landmarks take
    // precedence.
    EXPECT_EQ(analysis.Run(frame, {face}).regions[0].bounds, (Rect{130, 175, 57, 34})) << "by the landmarks";
}

// An almond of white with a dark disc in it, under a brow, in a box 80 pixels wide along the eye line.
// `gaze` is the disc's offset along that line.
void DrawEye(photo::Frame& frame, Point centre, int roll, int gaze) {
    const double cosine = std::cos(roll * M_PI / 180), sine = std::sin(roll * M_PI / 180);
    for (int y = -50; y < 50; ++y) {
        for (int x = -50; x < 50; ++x) {
            // Turns the pixel offset into the eye's own axes, so the shapes below are described
            // once for every roll.
            const double along = cosine * x + sine * y, down = cosine * y - sine * x;
            uint8_t luma = std::abs(down + 30) < 4 ? 110 : 150;
            // The disc has a radius of 14 but the almond is just 12 high on either side, so the
            // lids cut off its top and bottom. The low bits of x give the white a slight texture.
            if (std::hypot(along / 36, down / 12) < 1) luma = std::hypot(along - gaze, down) < 14 ? 20 : 190 + (x & 3);
            // Writes luma for 50 pixels around the centre without clipping, so the centre must lie
            // at least that far inside the frame.
            frame.Y(centre.x + x, centre.y + y) = luma;
        }
    }
}

TEST(Iris, IsFoundOffCentreAtEveryQuarterTurn) {
    CountingAllocator allocator;
    const Point centre{200, 200};
    for (const auto& [roll, eyeLine] : {std::pair{0, Point{1, 0}}, {90, {0, 1}}, {180, {-1, 0}}, {-90, {0, -1}}}) {
        for (const int gaze : {-9, 0, 8}) {
            for (const int depth : {80, 60}) {
                SCOPED_TRACE(testing::Message() << "roll " << roll << ", gaze " << gaze << ", depth " << depth);
                photo::Frame frame = FlatFrame();
                DrawEye(frame, centre, roll, gaze);
                // The 80 pixel side follows the eye line, so width and height change places at the
                // quarter turns.
                const Rect box = Rect::At(centre, {}).GrownBy(eyeLine.x ? 40 : depth / 2, eyeLine.x ? depth / 2 : 40);
                const auto iris = cpuengine::LocateIris(allocator, ChannelsOf(frame.image()).y, box, roll);
                ASSERT_TRUE(iris.ok());
                EXPECT_NEAR(iris->centre.x, centre.x + gaze * eyeLine.x, 2);
                EXPECT_NEAR(iris->centre.y, centre.y + gaze * eyeLine.y, 2);
                EXPECT_NEAR(iris->radius, 14, 2);
            }
        }
    }
}

// An eye band whose white is bright on one side of the iris and dim on the other, with skin at the corners, and
// its mirror image: each gives the columns just outside its iris, whichever side the first edge is found on.
TEST(Iris, TheSpanIsFoundFromEitherSideOfAnUnevenEye) {
    constexpr int32_t kWidth = cpuengine::kPatchWidth, kRows = 20, kIrisLeft = 22, kIrisRight = 72;
    // The step into the iris is 193 - 20 = 173 on one side and 129 - 20 = 109 on the other, so a
    // threshold suited to the stronger edge could miss the weaker one.
    const auto luma = [](int32_t x, int32_t y) -> uint8_t {
        if (x < 2) return 71;
        if (x < kIrisLeft) return 193;
        if (x > kIrisRight) return 129;
        return y < 4 && x >= kIrisLeft + 5 && x < kIrisLeft + 9 ? 255 : 20;  // With a glint.
    };
    for (const bool mirrored : {false, true}) {
        std::vector<uint8_t> pixels(kWidth * kRows);
        for (int32_t y = 0; y < kRows; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const int32_t column = mirrored ? kWidth - 1 - x : x;
                pixels[y * kWidth + column] = luma(x, y);
            }
        }
        const auto span = cpuengine::FindIrisSpan(Plane<const uint8_t>::Packed(pixels.data(), {kWidth, kRows}));
        ASSERT_TRUE(span.ok()) << "mirrored " << mirrored;
        // Mirroring swaps the two ends as well as the columns, so both are mapped back before the
        // comparison.
        const auto [left, right] = mirrored ? std::pair{kWidth - 1 - span->right, kWidth - 1 - span->left}
                                            : std::pair{span->left, span->right};
        EXPECT_NEAR(left, kIrisLeft - 3, 1) << "mirrored " << mirrored;
        EXPECT_NEAR(right, kIrisRight + 3, 1) << "mirrored " << mirrored;
    }
}

TEST(Iris, GoesToItsOwnFaceWhenAnEarlierFaceHasNoCircles) {
    const std::vector faces = {PlainFace(0, {-60, 0}), PlainFace(0, {200, 40}, 400)};  // Ids may repeat.
    photo::Frame frame = FlatFrame();
    for (const Rect& eye : faces[1].eyes) DrawEye(frame, eye.centre(), 0, 8);
    // The first face's left eye is centred on column 0, and that face gets no circles. Its other
    // eye is still drawn as a decoy: an iris looked up by circle index alone would be found here,
    // near column 80.
    DrawEye(frame, faces[0].eyes[1].centre(), 0, 0);

    Analysis analysis(kStill);
    const CorrectionParams before = analysis.Run(frame, faces);
    ASSERT_EQ(before.circles.size(), 2u);
    const CorrectionParams after = analysis.WithIrises(frame, before);
    for (int eye = 0; eye < 2; ++eye) {
        EXPECT_NEAR(after.circles[eye].centre.x, faces[1].eyes[eye].centre().x + 8, 2);
        // The circle's radius becomes twice that of the iris, 2 * 14.
        EXPECT_NEAR(after.circles[eye].radius, 28, 4);
    }

    // 40 is half the width of the 80 pixel eye box, the radius a circle has before any iris is
    // found.
    const auto isUnchanged = [&](const CorrectionParams& params) { return params.circles[0].radius == 40; };
    EXPECT_TRUE(isUnchanged(analysis.WithIrises(FlatFrame(), before))) << "no eyes";
    // If the search fails for one eye, the other circle keeps its size too. The call still returns
    // ZEL_OK, which WithIrises checks.
    analysis.allocator.FailAt(1);
    EXPECT_TRUE(isUnchanged(analysis.WithIrises(frame, before))) << "one eye without memory";
    Analysis video(kVideo);
    EXPECT_TRUE(isUnchanged(video.WithIrises(frame, video.Run(frame, faces))));
}

TEST(Iris, NoCircleFitsALine) {
    EXPECT_FALSE(cpuengine::FitCircle(std::array<Point, 4>{{{5, 1}, {5, 2}, {5, 3}, {5, 4}}}).ok());
    // The points lie at (5, 0), (3, 4) and (-4, 3) from (20, 10), so they are exactly 5 away.
    const auto circle = cpuengine::FitCircle(std::array<Point, 3>{{{25, 10}, {23, 14}, {16, 13}}});
    ASSERT_TRUE(circle.ok());
    EXPECT_EQ(circle->centre, (Point{20, 10}));
    EXPECT_EQ(circle->radius, 5);
}

}  // namespace
}  // namespace zel::test
