/*
 * Checks how eye positions are found, smoothed and turned into a face's roll, box and confidence.
 * Most tests fill an FdFace or a few eye boxes by hand, call one step and compare the result with
 * worked values. The iris test paints its own crop and integrates it before it refines the points.
 */
#include "facedetect/boxes.h"
#include "facedetect/eyes/eye_geometry.h"
#include "facedetect/eyes/eye_points.h"
#include "facedetect/eyes/verification.h"
#include "facedetect/faces/face_crop.h"
#include "test_detector.h"

namespace zel::facedetect {
namespace {

// Writes each eye in whole pixels and in fixed point with ten fractional bits, so both forms agree
// whichever one the called code reads.
void SetEyes(FdFace& face, Point left, Point right) {
    face.eyes[0].pixel = left;
    face.eyes[1].pixel = right;
    face.eyeCentre1 = left * kOneQ10;
    face.eyeCentre2 = right * kOneQ10;
}

TEST(EyeGeometry, TheRollIsThatOfTheEyesUnlessItIsFarFromTheDetection) {
    // eyeLine runs from the first eye to the second with y pointing down, so (60, 1) is a roll of
    // +1. A line at 45 degrees is accepted for a detection at 30 but not for one at 0, where the
    // detected angle stands. Differences are taken around the circle: -170 is only 10 from 180. A
    // result that rounds to -180 is reported as 180.
    struct Case {
        Point eyeLine;
        int32_t angle, roll;
    };
    for (const Case& expected : {Case{{40, 0}, 0, 0},
                                 {{60, 1}, 0, 1},
                                 {{60, -1}, 0, -1},
                                 {{2, 60}, 90, 88},
                                 {{-60, 2}, 180, 178},
                                 {{300, 300}, 30, 45},
                                 {{300, -300}, 0, 0},
                                 {{-40, 0}, 180, 180},
                                 {{-400, -70}, 180, -170},
                                 {{-400, -1}, 150, 180},
                                 {{-900, -1}, 180, 180}}) {
        FdFace face;
        face.angle = expected.angle;
        SetEyes(face, {1000, 1000}, Point{1000, 1000} + expected.eyeLine);
        FdRollFromEyes(face);
        EXPECT_EQ(face.roll, expected.roll);
    }
}

TEST(EyeGeometry, ATrackAveragesAgreeingRollsAcrossTheHalfTurn) {
    FdFace face;
    face.roll = face.angle = 180;
    face.outRect = {0, 0, 200, 200};
    for (const int32_t drop : {0, -4, 0, -4, 0, -4}) {  // 180 and -178 degrees in turn.
        SetEyes(face, {150, 100}, {50, 100 + drop});
        FdRollFromTrackedEyes(face, true);
    }
    // A plain mean of 180 and -178 would be 1; the average has to be taken across the half turn.
    EXPECT_EQ(std::tuple(face.roll, face.eyeDistance), std::tuple(-179, 100));
    SetEyes(face, {150, 100}, {50, 88});
    FdRollFromTrackedEyes(face, true);
    // Six degrees away from the average, the new roll is taken as it is and not blended in.
    EXPECT_EQ(face.roll, -173);
}

TEST(EyeGeometry, TheBoxHangsBelowTheEyesOfAFrontalFace) {
    FdFace face;
    face.eyeDistance = 40;
    SetEyes(face, {100, 100}, {140, 100});
    // The side is twice the eye distance, centred on the eyes' middle at x 120, and the top lies
    // half an eye distance above them. At a roll of 90 the box centre moves from (120, 120) to
    // (100, 100), and the picture's height of 120 then cuts the box to 60 rows.
    EXPECT_EQ(FdTransformRect(face, {}, {640, 480}), (Rect{80, 80, 80, 80}));
    face.roll = 90;
    EXPECT_EQ(FdTransformRect(face, {}, {640, 120}), (Rect{60, 60, 80, 60}));
    face.yaw = 45;
    EXPECT_EQ(FdTransformRect(face, {1, 2, 3, 4}, {640, 480}), (Rect{1, 2, 3, 4}));
}

TEST(EyeSmoother, HoldsJitterFollowsDriftAndTakesJumps) {
    FdEyeSmoother smoother;
    const auto smooth = [&](int32_t x) { return smoother.Smooth({x, 5000}, 30000, false).x; };
    EXPECT_EQ(smooth(10000), 10000);
    EXPECT_EQ(smooth(10600), 10000);
    EXPECT_EQ(smooth(11200), 10600);
    EXPECT_EQ(smooth(20000), 20000);
    // An empty point clears the state. Without that, the next step of 100 would count as jitter
    // and give 20000.
    EXPECT_EQ(smoother.Smooth({}, 30000, false), Point{});
    EXPECT_EQ(smooth(20100), 20100);
}

TEST(EyeVotes, FindTwoSeparateClustersAndClipStampsToANarrowMap) {
    test::CountingAllocator allocator;
    EyeCandidates candidates(allocator);
    for (const Point corner : {Point{70, 10}, {72, 12}, {71, 8}, {14, 10}, {18, 12}, {60, 10}}) {
        (*candidates.Append())->window = Square(corner, 40);
    }
    // The four corners around x 70 average to (68, 10) and the other two to (16, 11). The larger
    // cluster comes first.
    EXPECT_EQ(*VoteForEyes(allocator, candidates, {125, 114}), (EyeBoxes{{{68, 10, 40, 40}, {16, 11, 40, 40}}}));
    EXPECT_TRUE(VoteForEyes(allocator, candidates, {125, 1500}).ok());
}

TEST(EyeVotes, GoToTheSlotsThatTheYawImplies) {
    constexpr Rect kLeft{10, 10, 40, 40};
    constexpr Rect kRight{70, 10, 40, 40};
    constexpr Rect kNo;
    // Near the front, the slots follow the position in the crop of width 125. At 90 or -90 degrees
    // one slot stays empty even when two boxes are given.
    struct Case {
        EyeBoxes boxes;
        int32_t yaw;
        EyeBoxes slots;
    };
    for (const Case& expected : {Case{{kRight, kLeft}, 45, {kLeft, kRight}},
                                 {{kRight, kNo}, 0, {kNo, kRight}},
                                 {{kRight, kLeft}, 90, {kNo, kLeft}},
                                 {{kLeft, kRight}, -90, {kRight, kNo}},
                                 {{kRight, kNo}, 90, {kRight, kNo}},
                                 {{kLeft, kNo}, -90, {kNo, kLeft}}}) {
        EXPECT_EQ(AssignEyeSlots(expected.boxes, expected.yaw, 125), expected.slots);
    }
}

TEST(EyePoints, SitOnTheIrisesUnlessTheyChangeTheEyeDistance) {
    const auto refine = [](Point left, Point right) {
        const Result<FaceCrop> crop = FaceCrop::Create(MallocAllocator(), {126, 114});
        FillPlane(crop->pixels(), 200);
        for (const Point iris : {left, right}) FillPlane(crop->pixels().Crop({iris.x - 3, iris.y - 2, 8, 7}), 20);
        WindowContext windows;
        // The integration has to follow the painting, since the refinement sees only the sums.
        crop->Integrate(kNoToneCurve, windows);
        return RefineEyePoints(windows.integral, {{{16, 10, 40, 40}, {68, 10, 40, 40}}}, 100);
    };
    EXPECT_EQ(refine({39, 28}, {90, 33}), (std::array<Point, 2>{{{39, 28}, {90, 33}}}));
    // The box centres are 52 apart. The first pair of irises keeps about 51, but this one has 42,
    // so both points are dropped.
    EXPECT_EQ(refine({41, 30}, {83, 30}), (std::array<Point, 2>{}));
}

TEST(Verification, VideoReportsTheMeanOfTheVerdictsWhileMostAreGood) {
    for (const auto& [balance, confidence] : {std::pair{1, 30}, {0, 0}, {-1, kConfidenceFailed}}) {
        FdFace face;
        face.verification.balance = balance;
        // All three verdicts count towards the mean, giving 30; the two good ones alone would give
        // 45. The balance is set by hand and decides whether that mean is reported.
        for (const int32_t verdict : {60, -1, 30}) face.verification.history.Push(verdict);
        SettleConfidence(face, true);
        EXPECT_EQ(face.confidence, confidence);
    }
}

}  // namespace
}  // namespace zel::facedetect
