/*
 * Checks how faces are described, matched, merged and imported. The pose, box and first colour
 * tests use plain values, while the Faces fixture supplies a detector context and a photograph for
 * the rest. List tests add faces to the context's list, run one operation and compare the boxes
 * and track data that remain. Image tests measure a known region of the photograph and then look
 * for it, or for something unlike it.
 */
#include "facedetect/boxes.h"
#include "facedetect/faces/external_faces.h"
#include "facedetect/faces/merge_faces.h"
#include "facedetect/faces/recheck.h"
#include "facedetect/image/resample.h"
#include "support/photographs.h"
#include "test_detector.h"

namespace zel::facedetect {
namespace {

class Faces : public testing::Test {
protected:
    // Members are initialised in the order of declaration, and the order matters: context refers
    // into detector, faces into context, and image views the bytes of frame.
    TestDetector detector{VideoParams()};
    FdContext& context = detector.context();
    FaceList& faces = context.faces;

    photo::Frame frame{test::Astronaut()};
    ConstWorkingImage image = ConstWorkingImage::Contiguous(frame.bytes().data(), {512, 512});
    static constexpr Rect kFace{182, 80, 86, 86};
    static constexpr Rect kCheek{238, 112, 14, 12};
    static constexpr Rect kWall{300, 30, 20, 20};
};

TEST(Pose, SnapsToTheNearestRollAndTurnsWindowHalvesWithIt) {
    // The angle is first brought into one turn: 200 becomes -160, nearest to -150, and INT32_MIN
    // leaves -128, nearest to -135. Ties at 15 and -165 go to 0 and 180.
    for (const auto& [angle, roll] : {std::pair{15, 0},
                                      {16, 30},
                                      {38, 45},
                                      {75, 90},
                                      {105, 90},
                                      {-165, 180},
                                      {-180, 180},
                                      {200, -150},
                                      {359, 0},
                                      {INT32_MIN, -135}}) {
        EXPECT_EQ(FdSnapRoll(angle), roll) << angle;
    }
    using enum PoseClass;
    // The half moves with the nearest quarter turn. 45 degrees still counts as none, and 150
    // counts as a half turn.
    EXPECT_EQ(HalfOfUprightFace(kLeftHalf, 45), kLeftHalf);
    EXPECT_EQ(HalfOfUprightFace(kLeftHalf, 90), kBottomHalf);
    EXPECT_EQ(HalfOfUprightFace(kBottomHalf, -90), kLeftHalf);
    EXPECT_EQ(HalfOfUprightFace(kTopHalf, 150), kBottomHalf);
}

TEST(Boxes, SquaresShrinkToFitOrGrowBackOverTheBorder) {
    // The side is the mean of width and height, here 25, around the centre (50, 55). In the next
    // case the centre is on the right border, so the square shrinks to a single pixel.
    EXPECT_EQ(FdSquareRoi({0, 0, 100, 100}, {40, 40, 20, 30}), (Rect{38, 43, 25, 25}));
    EXPECT_EQ(FdSquareRoi({0, 0, 100, 100}, {90, 40, 20, 30}), (Rect{98, 55, 1, 1}));
    // A box that touches the border is taken as cut there, so its short side grows outwards: 40
    // columns at the left edge become 60 starting at -20.
    EXPECT_EQ(RestoreCutSquare({0, 50, 40, 60}, {0, 0, 320, 240}, {320, 240}), (Rect{-20, 50, 60, 60}));
    EXPECT_EQ(RestoreCutSquare({50, 200, 60, 40}, {0, 0, 320, 240}, {320, 240}), (Rect{50, 200, 60, 60}));
}

TEST(Boxes, ClippingLosesTheLastColumnAndRowButNeverGoesBelowNothing) {
    EXPECT_EQ(ClipToLastPixels({10, 20, 30, 40}, {100, 100}), (Rect{10, 20, 29, 39}));
    // The left edge moves to 0 while the right edge stays at 30, and losing the last column leaves
    // 29.
    EXPECT_EQ(ClipToLastPixels({-50, 90, 80, 40}, {100, 100}), (Rect{0, 90, 29, 9}));
    EXPECT_EQ(ClipToLastPixels({40, 40, 0, 0}, {100, 100}), (Rect{40, 40, 0, 0}));
    EXPECT_EQ(ClipToLastPixels({40, 40, -5, 10}, {100, 100}), (Rect{40, 40, 0, 9}));
}

TEST(FaceColour, MeasuresLevelsAndUnevenLight) {
    std::vector<uint8_t> pixels(100 * 150, 200);
    std::fill_n(pixels.begin(), 100 * 38, 50);  // The first two of the ten sampled rows.
    FaceStatistics face;
    FdFaceStatistics({ConstWorkingImage::Contiguous(pixels.data(), {100, 100})}, {0, 0, 100, 100}, face);
    // With a fifth of the samples at 50 and the rest at 200, the mean is 10 + 160 = 170 and the
    // deviation is 150 * sqrt(0.2 * 0.8) = 60.
    EXPECT_EQ(std::tuple(face.lumaLow, face.lumaMid, face.lumaHigh, face.lumaSigma), std::tuple(49, 170, 199, 60));
    EXPECT_TRUE(face.unevenLight);
    EXPECT_FALSE(face.colourValid);
}

TEST_F(Faces, ChromaTellsSkinFromAWallOfTheSameBrightness) {
    for (const bool chromaUsable : {false, true}) {
        const ColourView view{.image = image, .chromaUsable = chromaUsable};
        FaceStatistics face;
        FdFaceStatistics(view, kFace, face);
        EXPECT_TRUE(FdColourMatch(view, face, kCheek, 410));
        EXPECT_EQ(FdColourMatch(view, face, kWall, 410), !chromaUsable);
        // The rectangle reaches column 513 of a picture 512 wide, so it is refused although the
        // required match is 0.
        EXPECT_FALSE(FdColourMatch(view, face, {510, 0, 3, 3}, 0));
    }
}

TEST_F(Faces, ASkinMapLimitsWhatDescribesAFaceAndWhatMatchesIt) {
    std::vector<uint8_t> classes(256 * 256);
    const auto skinMap = Plane<uint8_t>::Packed(classes.data(), {256, 256});
    // The map has half the picture's resolution, so this is kFace with its position and size
    // halved. The wall keeps class 0.
    FillPlane(skinMap.Crop({91, 40, 43, 43}), 2);
    const ColourView view{image, skinMap, SkinTest::kStrict};
    FaceStatistics face;
    FdFaceStatistics(view, kFace, face);
    EXPECT_EQ(face.skinCounts, (std::array<uint32_t, 3>{0, 0, 100}));
    EXPECT_TRUE(FdColourMatch(view, face, kCheek, 1024));
    EXPECT_FALSE(FdColourMatch(view, face, kWall, 10));
}

TEST_F(Faces, ProfilesFindTheirRegionToAQuarterStepAndStayInsideTheImage) {
    constexpr int64_t kPixel = 65536;
    FaceTemplates stored;
    // 22 steps over 88 pixels make a step of 4 pixels. The wider profile uses 44 steps over 176
    // pixels to keep that step, as the two are compared step by step.
    FdBuildTemplate(image, &stored.templateCols, &stored.templateRows, {22, 22},
                    {181 * kPixel, 83 * kPixel, 88 * kPixel, 88 * kPixel});
    FdTemplate wider;
    FineRect found;
    FdBuildTemplate(image, &wider, nullptr, {44, 22}, {160 * kPixel, 83 * kPixel, 176 * kPixel, 88 * kPixel});
    FdMatchTemplate(stored.templateRows, wider, found);
    // A row profile is not found among columns, and a width of 0 reports that.
    EXPECT_EQ(found.width, 0);
    FdMatchTemplate(stored.templateCols, wider, found);
    // The region starts 21 pixels into the wider one, which is 5.25 steps, so whole steps would
    // miss it. In the vertical search below it is 63 pixels, or 15.75 steps.
    EXPECT_EQ(std::tuple(found.x, found.width), std::tuple(181 * kPixel, 88 * kPixel));
    FdBuildTemplate(image, nullptr, &wider, {22, 44}, {181 * kPixel, 20 * kPixel, 88 * kPixel, 176 * kPixel});
    FdMatchTemplate(stored.templateRows, wider, found);
    EXPECT_EQ(found.y, 83 * kPixel);

    // The last row is sampled at about 510.99, so interpolation works right at the last row of the
    // picture, 511.
    FdBuildTemplate(image, nullptr, &wider, {22, 22}, {489 * kPixel, 489 * kPixel + 65000, 22 * kPixel, 22 * kPixel});
    EXPECT_NEAR(wider.sums.back()[1] / 22, frame.V(500, 511), 10);
}

TEST_F(Faces, TheRecheckCropUndoesTheRoll) {
    std::array<uint8_t, 28 * 28> pixels;
    const auto crop = Plane<uint8_t>::Packed(pixels.data(), {28, 28});
    SampleRecheckCrop(image.luma, {1, 100, 22, 22}, 0, crop);
    // The crop has a border of 3 pixels around the 22 x 22 box, so (3, 3) shows the box's corner.
    // Two pixels further left is column -1 of the picture, which is filled with 128.
    EXPECT_EQ(std::tuple(crop.At(1, 3), crop.At(3, 3)), std::tuple(128, frame.Y(1, 100)));
    SampleRecheckCrop(image.luma, {200, 100, 22, 22}, 90, crop);
    // With a roll of 90 the crop's first pixel comes from the box's top right corner, 200 + 21.
    EXPECT_EQ(crop.At(3, 3), frame.Y(221, 100));
}

TEST_F(Faces, ANewRecordInheritsTheTrackOnlyFromAFaceThatItMostlyCovers) {
    // At an offset of 59 the boxes share 41 of 100 columns and the track passes on; at 60 they
    // share 40 and it does not. In both cases the old record leaves its own list, so old must not
    // be used after the merge.
    for (const auto& [offset, inherits] : {std::pair{59, true}, {60, false}}) {
        FaceList held(context.heap);
        FdFace& old = AddFace(held, {0, 0, 100, 100});
        old.id = 7;
        FdFace& found = AddFace(faces, {offset, 0, 100, 100});
        EXPECT_EQ(FdMergeFace(faces, old, context.settings), &found);
        EXPECT_TRUE(held.empty());
        EXPECT_EQ(std::tuple(found.id, found.hits), inherits ? std::tuple(7u, 2u) : std::tuple(0u, 1u));
        faces.Clear();
    }
}

TEST_F(Faces, AnEstablishedFaceHoldsItsPlaceAgainstADetectionOfTheWrongSize) {
    FdFace& established = AddFace(faces, {0, 0, 100, 100});
    established.hits = 5;
    AddFace(faces, {90, 90, 40, 40});
    // The boxes share only 10 x 10 pixels, which this option ignores. Without it the established
    // face wins, loses two hits and removes the other.
    EXPECT_EQ(FdMergeFace(faces, established, context.settings, {.ignoreSlightOverlap = true}), nullptr);
    EXPECT_EQ(FdMergeFace(faces, established, context.settings), &established);
    EXPECT_EQ(std::tuple(faces.Count(), established.hits), std::tuple(1u, 3u));
}

TEST_F(Faces, OfTwoDuplicatesTheOlderStaysOrElseTheStronger) {
    AddFace(faces, {0, 0, 100, 100}, 9000);
    AddFace(faces, {70, 0, 100, 100}, 400).age = 5;
    // 20000 * 250000 is 5,000,000,000. Cut to 32 bits it would be about 705 million, less than the
    // 1,250 million of the weaker face below, and the wrong one would stay.
    AddFace(faces, {0, 300, 500, 500}, 20000);  // Its product with the area needs more than 32 bits.
    FdFace& missed = AddFace(faces, {10, 300, 500, 500}, 5000);
    missed.age = 5;
    // One miss cancels the advantage of age, so strength decides between these two.
    missed.misses = 1;
    FdRemoveDuplicates(faces);
    EXPECT_EQ(BoxesOf(faces), (std::vector<Rect>{{70, 0, 100, 100}, {0, 300, 500, 500}}));
}

TEST_F(Faces, HintsTakeOverTrackedFacesOrMakeNewOnesUpToTheLimit) {
    context.geometry.workSize = {640, 480};
    context.settings.maxFaces = 3;
    AddFace(faces, {400, 300, 50, 50}).misses = 2;
    AddFace(faces, {0, 0, 100, 100}).misses = 1;
    // Each hint points to the next, so they are declared from last to first.
    const FdExternalFace beyondLimit{.id = 99, .rect = {300, 300, 50, 50}};
    const FdExternalFace cut{.next = &beyondLimit, .id = 3, .rect = {600, 0, 100, 100}, .roll = 100, .yaw = -67};
    const FdExternalFace wild{.next = &cut, .id = 9, .rect = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}};
    const FdExternalFace second{.next = &wild, .id = 2, .rect = {10, 0, 100, 100}};
    const FdExternalFace first{.next = &second, .id = 1, .rect = {59, 0, 100, 100}};

    ASSERT_EQ(ImportExternalFaces(context, &first), ZEL_OK);
    // The first hint takes over the tracked face, which keeps its box. The second overlaps that
    // face more, but it is already taken, so a new one is made. The third adds no face, yet its id
    // 9 still raises maxFaceId. The fourth is clipped to 39 columns and fills the limit, so id 99
    // is not counted.
    EXPECT_EQ(BoxesOf(faces), (std::vector<Rect>{{0, 0, 100, 100}, {10, 0, 100, 100}, {600, 0, 39, 100}}));
    const FdFace& last = *faces.After(faces.After(faces.After(nullptr)));
    EXPECT_EQ(std::tuple((*faces.begin()).id, last.roll, last.yaw, context.maxFaceId), std::tuple(1u, 90, -90, 9u));

    const FdExternalFace damaged{.size = 4};
    // The wrong size field is rejected before the list is changed.
    EXPECT_EQ(ImportExternalFaces(context, &damaged), ZEL_INVALID_ARG);
    EXPECT_EQ(faces.Count(), 3u);
}

}  // namespace
}  // namespace zel::facedetect
