/*
 * Checks the parts of the search one by one, mostly without running a whole detection: the ladder
 * of scales, the scan steps, the sharing of windows among frames, the thresholds, the frame and
 * skin statistics, the choice of tone and the clustering. Most tests feed small tables of inputs
 * with hand-computed results to a single function. Those that need a context borrow it from a
 * TestDetector and change its fields directly. ToneChoice carries state from call to call, so in
 * its tests the order of the calls is part of what is checked.
 */
#include <set>

#include "facedetect/image/skin_map.h"
#include "facedetect/search/clustering.h"
#include "facedetect/search/ladder_scan.h"
#include "facedetect/search/scan_hits.h"
#include "test_detector.h"

namespace zel::facedetect {
namespace {

// The view borrows the bytes of the frame, so the frame must outlive it. The frame must be NV21,
// with the chroma right behind the luma.
ConstWorkingImage ViewOf(const photo::Frame& nv21) {
    return ConstWorkingImage::Contiguous(nv21.bytes().data(), {nv21.width(), nv21.height()});
}

// The left half in one colour and the right half in another.
photo::Frame TwoColours(photo::Color left, photo::Color right) {
    photo::Picture picture(64, 64, left);
    photo::Paste(picture, photo::Picture(32, 64, right), 32, 0);
    return photo::Frame(picture);
}

TEST(ScaleLadder, RunsFromTheImageSizeToJustBelowTheSmallestFace) {
    const ScaleLadder all = BuildScaleLadder(22, 100);
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all.back().scaleA, 1024);
    EXPECT_EQ(all.back().scaleB, 931);
    // Both limits are inclusive: equal sizes leave one rung, and a smallest face larger than the
    // image leaves none, as the two empty ladders show.
    EXPECT_EQ(BuildScaleLadder(22, 22).size(), 1u);
    EXPECT_EQ(BuildScaleLadder(91, 480).size(), 11u);
    EXPECT_TRUE(BuildScaleLadder(22, 21).empty());
    EXPECT_TRUE(BuildScaleLadder(101, 100).empty());
}

TEST(ScanSteps, FollowTheDensityInStages) {
    struct Case {
        int32_t density, guided, unguided, fine, centreCropPct;
    };
    // A higher density means smaller steps. The fine step reacts first, falling from 4 to 3 at 20
    // while the coarse ones stay at 7. From 85 on the steps cannot shrink below 1, and the centre
    // crop widens instead, from 85 to 92 and 100 percent.
    for (const Case& expected : {Case{0, 7, 7, 4, 85},
                                 {20, 7, 7, 3, 85},
                                 {60, 4, 4, 1, 85},
                                 {85, 1, 1, 1, 92},
                                 {100, 1, 1, 1, 100},
                                 {-20, 7, 8, 5, 85},
                                 {-60, 9, 10, 9, 85},
                                 {-100, 11, 11, 11, 85}}) {
        const ScanSteps steps = ChooseScanSteps(true, {320, 240}, expected.density);
        EXPECT_EQ(std::tuple(steps.Coarse(true), steps.Coarse(false), steps.Fine(), steps.centreCropPct),
                  std::tuple(expected.guided, expected.unguided, expected.fine, expected.centreCropPct))
            << expected.density;
    }
    // A small image is scanned more closely at the same density: step 4 instead of the 7 that 320
    // by 240 gets.
    EXPECT_EQ(ChooseScanSteps(true, {60, 40}, 0).scanStep, 4);
}

TEST(LadderScan, TheFramesOfACycleShareAllWindowsOnceTheIntegralsAreWhole) {
    for (const int32_t spread : {kOneSlice, kTwoSlices}) {
        for (int32_t frames = 2; frames <= 10; ++frames) {
            int32_t scanned = 0;
            for (ScanCycle cycle{frames, spread}; !cycle.isOver(); ++cycle.scanFrame) {
                // The skip is the number of windows that earlier frames have done and the budget
                // is this frame's share. With two slices the first frame gets no windows, as the
                // integrals are not whole until the second.
                const auto [skip, budget] = ShareOfFrame(12345, cycle);
                EXPECT_EQ(budget == 0, spread == kTwoSlices && cycle.scanFrame == 0);
                EXPECT_EQ(skip, scanned);
                scanned += budget;
            }
            // 12345 is odd, so two equal shares leave one window over. The sum shows that such
            // remainders are not lost.
            EXPECT_EQ(scanned, 12345);
        }
    }
}

TEST(ScanHits, TiltedFacesInStillsNeedMoreAndTinyOnesLess) {
    const TestDetector still(StillParams());
    EXPECT_EQ(AcceptanceThreshold(still.context(), 100, -30), 350);
    EXPECT_EQ(AcceptanceThreshold(still.context(), 100, 90), 420);
    EXPECT_EQ(AcceptanceThreshold(still.context(), 30, 60), 525);
    EXPECT_EQ(AcceptanceThreshold(still.context(), 20, 0), 290);
    // The tilt counts from the image angle: 150 - (-170) = 320, which is 40 degrees the other way
    // round and gives the same 350 as the tilt of 30 above.
    still.context().call.imageAngle = -170;
    EXPECT_EQ(AcceptanceThreshold(still.context(), 100, 150), 350);
    // In video a tiny face upside down still gets a low threshold, 201 against 290 for an upright
    // one in a still.
    EXPECT_EQ(AcceptanceThreshold(TestDetector(VideoParams()).context(), 20, 180), 201);
}

TEST(FrameStatistics, SwitchTheSkinTestOffInDarkAndGreyFrames) {
    struct Case {
        photo::Frame frame;
        uint32_t toneCurve;
        bool colourCheck;
        int32_t varianceShift;
    };
    // The colour check survives in the first frame only: the second is grey, and the third has
    // colour but is too dark. The black frame gets no tone curve, although it is darker than the
    // two that do.
    const Case cases[] = {
        {TwoColours({220, 160, 130}, {60, 90, 200}), kNoToneCurve, true, 14},
        {TwoColours({65, 65, 65}, {55, 55, 55}), kNoToneCurve, false, 15},
        {TwoColours({60, 20, 0}, {0, 20, 120}), kDarkCurve, false, 19},
        {TwoColours({15, 15, 15}, {45, 45, 45}), kVeryDarkCurve, false, 17},
        {TwoColours({0, 0, 0}, {0, 0, 0}), kNoToneCurve, false, 19},
    };
    for (const Case& expected : cases) {
        // The statistics start afresh with the strict test for each frame, so no case depends on
        // the one before.
        FdFrameStats stats{.skinSelector = SkinTest::kStrict};
        FdFrameStatistics(ViewOf(expected.frame), true, false, stats);
        EXPECT_EQ(std::tuple(stats.toneCurve, stats.colourCheck, stats.varianceShift),
                  std::tuple(expected.toneCurve, expected.colourCheck, expected.varianceShift));
        EXPECT_EQ(stats.skinFraction(), expected.colourCheck ? 91750u : 0u);
    }
}

TEST(SkinMap, ClassifiesByChromaAndCountsHighlights) {
    struct Case {
        uint8_t luma, u, v, offset, skinClass;
    };
    // The pairs show the borders: luma 240 is an ordinary pixel but 241 counts as a highlight of
    // class 2, and an offset of 25 moves the same chroma from class 2 down to 1.
    for (const Case& block : {Case{100, 100, 150, 0, 2},
                              {100, 140, 130, 0, 1},
                              {240, 128, 128, 0, 0},
                              {241, 128, 128, 0, 2},
                              {100, 120, 140, 0, 2},
                              {100, 120, 140, 25, 1}}) {
        // Two by two pixels in NV21 order: four luma bytes, then V before U, the reverse of the
        // order in Case.
        const uint8_t pixels[] = {block.luma, 0, 0, 0, block.v, block.u};
        // No class has the value 9, so an output that was not written shows up.
        uint8_t skinClass = 9;
        FdSkinMap(ConstWorkingImage::Contiguous(pixels, {2, 2}), {0, 0, 2, 2}, block.offset, {&skinClass, 1, 1, 1});
        EXPECT_EQ(skinClass, block.skinClass);
    }
}

TEST(SkinMap, IntegratesARegionAndCopesWithAnEmptyOne) {
    const uint8_t classes[] = {2, 2, 2, 2, 1, 0, 2, 2, 0};
    std::array<uint32_t, 9> sums{};
    FdFrameStats stats{.skinSelector = SkinTest::kStrict};
    // The region is in pixels and a class covers two by two of them, so it selects the lower right
    // cells 1, 0 and 2, 0. Their running sums are 1, 1 and 3, 3, with zeros outside the region,
    // and 3 * 1024 / 4 gives the 768.
    IntegrateSkinMap({classes, 3, 3, 3}, {2, 2, 4, 4}, {sums.data(), 3, 3, 3}, stats);
    EXPECT_EQ(sums, (std::array<uint32_t, 9>{0, 0, 0, 0, 1, 1, 0, 3, 3}));
    EXPECT_EQ(std::tuple(stats.skinRatio, stats.skinRatio1), std::tuple(256, 768));
    // One pixel of width is less than a cell, so no cell is left to divide by. The ratio then
    // becomes a full 1024, which also replaces the 256 of the previous call.
    IntegrateSkinMap({classes, 3, 3, 3}, {2, 2, 1, 4}, {sums.data(), 3, 3, 3}, stats);
    EXPECT_EQ(stats.skinRatio, 1024);
}

TEST(ToneChoice, FollowsTheFacesThenHoldsThenStepsThroughTheAlternatives) {
    using enum SkinTest;
    ToneChoice choice;
    FdFrameStats stats{.frameLumaMid = 50};
    choice.Vote({.lumaMid = 100, .lumaHigh = 150, .skinCounts = {10, 10, 80}}, true);
    choice.FollowVotes(stats);
    EXPECT_EQ(std::pair(stats.toneCurve, stats.skinSelector), std::pair(kNoToneCurve, kStrict));
    choice.Vote({.lumaMid = 30}, true);
    choice.FollowVotes(stats);
    choice.Hold(stats);

    // The entries follow the calls in order. Hold keeps the current pair for two calls. Then a
    // round of seven steps begins, which favours the strict test, and the last entry is already
    // the start of the next round.
    const std::pair<uint32_t, SkinTest> expected[] = {{2, kNone},   {2, kNone},     {0, kStrict}, {0, kModerate},
                                                      {0, kStrict}, {0, kModerate}, {0, kStrict}, {4, kModerate},
                                                      {4, kNone},   {0, kStrict}};
    for (const auto& step : expected) {
        choice.TryNextAlternative(stats);
        EXPECT_EQ(std::pair(stats.toneCurve, stats.skinSelector), step);
    }
}

// The engine's schedule of 21 poses takes three rounds of the alternatives: without a new start in each turn, each
// pose would meet one alternative only.
TEST(ToneChoice, EveryPoseOfTheScheduleMeetsEveryAlternative) {
    constexpr size_t kPoses = 21;
    constexpr int kTurns = 7;
    ToneChoice choice;
    FdFrameStats stats{.frameLumaMid = 50};
    std::array<std::set<std::pair<uint32_t, SkinTest>>, kPoses> met;
    for (int turn = 0; turn < kTurns; ++turn) {
        for (size_t pose = 0; pose < kPoses; ++pose) {
            // A round has seven steps and 21 is a multiple of seven, so without this call pose 3
            // would get the same step in each turn. The new start shifts the steps against the
            // poses.
            if (pose == 0) choice.BeginTurn(kPoses);
            choice.TryNextAlternative(stats);
            met[pose].emplace(stats.toneCurve, stats.skinSelector);
        }
    }
    // The sets drop repeats, and the seven steps of a round contain four different pairs.
    for (size_t pose = 0; pose < kPoses; ++pose) EXPECT_EQ(met[pose].size(), 4u) << pose;

    // A schedule of one pose meets them all by itself, and a restart still begins at the strict test.
    ToneChoice single;
    single.TryNextAlternative(stats);
    single.RestartAlternatives();
    // The shift for a new turn must not push a search that was just restarted past the strict
    // test.
    single.BeginTurn(1);
    single.TryNextAlternative(stats);
    EXPECT_EQ(std::pair(stats.toneCurve, stats.skinSelector), std::pair(kNoToneCurve, SkinTest::kStrict));
}

TEST(Clustering, AveragesLikeDetectionsAndPrefersFrontalOnes) {
    const TestDetector detector(StillParams());
    FaceList& faces = detector.context().faces;
    // The first two boxes are averaged by score, 3 to 1: x is 8 / 4 = 2, y is 4 / 4 = 1 and the
    // width is 100 + 12 / 4 = 103.
    AddFace(faces, {0, 0, 100, 100}, 3000);
    AddFace(faces, {8, 4, 112, 112}, 1000);
    AddFace(faces, {0, 0, 130, 130}, 500);  // In the cluster, but too large to pull at its box.
    // This one has by far the highest score of its pair but is turned, so the small frontal box
    // with a score of 400 wins.
    FdFace& turned = AddFace(faces, {300, 0, 100, 100}, 9000);
    turned.yaw = 45;
    turned.angle = 90;
    AddFace(faces, {320, 20, 50, 50}, 400);
    // A hint from outside keeps its box exactly, although a detection four pixels away joins its
    // cluster.
    AddFace(faces, {0, 300, 100, 100}, kExternalScore);
    AddFace(faces, {4, 304, 100, 100}, 2000);

    FdClusterDetections(detector.context());
    EXPECT_EQ(BoxesOf(faces), (std::vector<Rect>{{2, 1, 103, 103}, {320, 20, 50, 50}, {0, 300, 100, 100}}));
}

}  // namespace
}  // namespace zel::facedetect
