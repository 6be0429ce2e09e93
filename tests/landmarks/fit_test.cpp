// Whole fits of real photographs with the library's model, in stills and in video.
#include "landmarks/fit.h"
#include "common/image.h"
#include "common/model_stamp.h"
#include "landmarks/coarse_stage.h"
#include "landmarks/start_shape.h"
#include "support/photographs.h"
#include "test_faces.h"

namespace zel {

// Fits the embedded model to photographed portraits and scores the found points against the known
// ones. A Portrait gives the size, roll and shift of the face; GreyFrameOf makes the picture from
// it, InputFor the description handed to the fit, and Error measures the result against the same
// portrait. Most still tests make a new detector for a fit, so that nothing carries over. The
// video tests that follow a motion keep one detector or one record and must feed it the frames in
// order, since each fit builds on the last. Where no stage should run, an unchanged count of
// allocation requests is the proof.
std::span<const uint8_t> LandmarkModelFile();

namespace test {
namespace {

using namespace landmarks;

// The model is read as a plain struct, so the file must have exactly its size, with or without the
// stamp behind it.
TEST(Model, MatchesItsLayout) {
    ASSERT_TRUE(LandmarkModelFile().size() == sizeof(Model) ||
                LandmarkModelFile().size() == sizeof(Model) + sizeof(ModelStamp));
    const Model& model = EmbeddedModel();
    // A point whose regressed flag is 0 is searched for instead. The count of such flags has to
    // equal the number of searches that the level's table holds, and the fine level has none.
    const auto searchedCount = [](const auto& refiners) { return std::ranges::count(refiners.regressed, 0); };
    EXPECT_EQ(searchedCount(model.coarse.points), kSearchedCount);
    EXPECT_EQ(searchedCount(model.medium.points), kSearchedCount);
    EXPECT_EQ(searchedCount(model.fine.points), 0);
    EXPECT_NEAR(Distance(MeanOf(kLeftEye.In(model.start.mean)), MeanOf(kRightEye.In(model.start.mean))),
                StartModel::kEyeDistance, 2);
    // The two profile shapes are trained apart, so their yaws are near opposites but not equal:
    // about 70 and -71 degrees, each with 6 degrees of play.
    for (const auto& [pose, yaw] : {std::pair{PoseClass::kProfileLeft, 70}, {PoseClass::kProfileRight, -71}}) {
        EXPECT_NEAR(ProfileYaw(WholeProfileShape(model.coarse, pose), pose), yaw, 6);
    }
}

TEST(Still, FitsAtAnySizeRollAndPlace) {
    const Portrait portraits[] = {
        {.size = {160, 160}, .scale = 0.55},                    // The crop is enlarged.
        {.size = {400, 400}, .scale = 1.6},                     // Three levels.
        {.size = {1280, 1280}, .scale = 8},                     // A reduction by more than ten.
        {.size = {300, 300}, .scale = 2, .shift = {-50, -50}},  // The crop reaches beyond the image.
        {.scale = 3.2, .roll = 35},
        {.scale = 3.2, .roll = 90},
        {.scale = 3.2, .roll = 180},
        {.scale = 3.2, .roll = -110},
    };
    for (const Portrait& portrait : portraits) {
        SCOPED_TRACE(portrait);
        // A new detector for each portrait keeps one fit from helping the next.
        const Fitted fitted = TestDetector(kStillConfig).Fit(portrait);
        EXPECT_LT(fitted.Error(portrait), 5.5);
        EXPECT_LT(fitted.Error(portrait, kDerived), 7);
        EXPECT_LT(fitted.Error(portrait, kOutline), 6.7);  // The mean shape's outline scores 7.0 to 14.2 here.
        // The remainder folds the difference into -180 to 180, so a fitted roll of -177 for a
        // portrait at 180 counts as 3, not as -357. The fitted roll may lie from 1 degree below
        // the portrait's to 7 above it.
        EXPECT_NEAR(std::remainder(fitted.roll - portrait.roll, 360), 3, 4);
        EXPECT_LT(std::abs(fitted.yaw), 12);
        EXPECT_GT(fitted.points[kLeftEyeOuter].confidence, 600);

        const std::vector<Point> points = fitted.Positions();
        // The ring around each eye must share its centre with the eye's own points. The allowance
        // grows with the face: 2.1 at a scale of 0.55, 17 at a scale of 8.
        for (const auto& [ring, eye] : {std::pair{kLeftEyeRing, kLeftEye}, {kRightEyeRing, kRightEye}}) {
            EXPECT_LT(Distance(MeanOf(ring.In(points)), MeanOf(eye.In(points))), 1 + 2 * portrait.scale);
        }
    }
}

// The eyes alone tell that a face lies on its side or upside down, and it is turned upright as if the roll were given.
TEST(Still, FindsTheRollOfAFaceOnItsSideFromItsEyes) {
    for (const int32_t roll : {90, 180, -90}) {
        const Portrait portrait = {.scale = 3.2, .roll = roll};
        const photo::Frame frame = GreyFrameOf(portrait);
        FfdFaceInput face = InputFor(portrait);
        const std::vector<Point> withRoll = TestDetector(kStillConfig).Fit(face, frame).Positions();
        // Only the roll is withheld; the eyes stay in the description. The points must then be
        // equal to the last bit, not just close, which holds only if both fits start from the same
        // roll.
        face.roll = 0;
        EXPECT_EQ(TestDetector(kStillConfig).Fit(face, frame).Positions(), withRoll) << roll;
    }
}

// Stages 3 and 4 run on large faces only.
TEST(Still, EachLevelLowersTheError) {
    for (const double scale : {3.2, 8.0}) {
        const Portrait portrait = {.size = {1280, 1280}, .scale = scale};
        // The 100 merely bounds the first level; from then on each added level must be strictly
        // better than the one before.
        double before = 100;
        for (uint32_t levels = 1; levels <= 4; ++levels) {
            const double error = TestDetector({.levels = levels}).Fit(portrait).Error(portrait);
            EXPECT_LT(error, before) << scale << " " << levels;
            before = error;
        }
    }
}

TEST(Still, RecoversFromAPoorDescription) {
    const Portrait portrait = {.size = {480, 480}, .scale = 2};
    const photo::Frame frame = GreyFrameOf(portrait);
    const FfdFaceInput exact = InputFor(portrait);
    const auto errorFrom = [&](const FfdFaceInput& face) {
        return TestDetector(kStillConfig).Fit(face, frame).Error(portrait);
    };

    // The eyes are moved by different amounts, which changes their distance and tilt as well as
    // their place. The fit still has to meet the bound of 5.5 that exact eyes meet in the test of
    // sizes and rolls.
    EXPECT_LT(errorFrom({.rect = exact.rect, .eye1 = exact.eye1 + Point{9, 10}, .eye2 = exact.eye2 + Point{4, -6}}),
              5.5);
    EXPECT_LT(errorFrom({.rect = BoundingBox(portrait.AnalysedFace().points)}), 5.5);
    // The portrait is the same in both rounds, but the description calls it turned by 45 degrees
    // to one side or the other and gives no eyes.
    for (const int32_t yaw : {45, -45}) EXPECT_LT(errorFrom({.rect = exact.rect, .yaw = yaw}), 5.5) << yaw;
}

TEST(Still, TheFirstLevelAloneGivesTheMeanShape) {
    const Portrait portrait = {.size = {240, 240}, .scale = 1};
    TestDetector detector({.levels = 1});
    const Fitted byEyes = detector.Fit(portrait);
    EXPECT_EQ(byEyes.status, ZEL_OK);
    EXPECT_LT(byEyes.Error(portrait), 12);
    EXPECT_GT(byEyes.Error(portrait), TestDetector(kStillConfig).Fit(portrait).Error(portrait));
    // Without eyes the start rests on the rectangle alone, and a single level cannot make up for
    // that, so the status says that the fit is rough.
    EXPECT_EQ(detector.Fit({.rect = InputFor(portrait).rect}, GreyFrameOf(portrait)).status, kFfdRoughFit);
}

TEST(Still, HidesPointsOutsideTheImage) {
    // The shift along y pushes the chin out of the picture but leaves the nose tip inside, so one
    // fit shows both values of the flag.
    const Portrait portrait = {.size = {240, 240}, .scale = 2, .shift = {0, 45}};
    const Fitted fitted = TestDetector(kStillConfig).Fit(portrait);
    EXPECT_EQ(fitted.points[kChin].hidden, 1u);
    EXPECT_EQ(fitted.points[kNoseTip].hidden, 0u);
}

TEST(Still, TrustsAFaceMoreThanABackground) {
    const photo::Frame frame(GraceHopper(), ZEL_IMG_GRAY);
    const auto confidenceAt = [&](Point shift) {
        // The rectangle and both eyes move together, so the description stays as consistent as
        // before and only the pixels beneath it differ.
        const FfdFaceInput face = {.rect = Rect{130, 100, 266, 266}.MovedBy(shift),
                                   .eye1 = Point{222, 191} + shift,
                                   .eye2 = Point{307, 186} + shift};
        return TestDetector(kStillConfig).Fit(face, frame).points[kMouthLeft].confidence;
    };
    EXPECT_GT(confidenceAt({0, 0}), 650);
    EXPECT_LE(confidenceAt({-120, 260}), 600);
}

Portrait MovedBy(int x) {
    return {.size = {640, 480}, .scale = 1.5, .shift = {x, 0}};
}

TEST(Video, FollowsAFaceThatMovesRollsAndJumps) {
    TestDetector detector(kVideoConfig);
    for (int frame = 0; frame < 24; ++frame) {
        // The shift grows by one pixel a frame up to 15, then leaps to -150, 165 pixels away,
        // where points carried over from the last frame are of no use. The roll rises by a degree
        // every second frame, from 40 to 48.
        Portrait portrait = MovedBy(frame < 16 ? frame : -150);
        portrait.roll = 40 + std::min(frame, 16) / 2;
        // The mean shape placed by the true eyes scores 8.6 to 9.9 on these frames.
        EXPECT_LT(detector.Fit(portrait).Error(portrait), 8) << frame;
    }
}

// Each step is within the motion threshold.
TEST(Video, ASlowDriftIsNotLeftBehind) {
    // If each frame were compared only with the one before, no step would ever count as motion and
    // the points would stay where they were twenty pixels ago.
    TestDetector detector(kVideoConfig);
    for (int x = 0; x < 20; ++x) detector.Fit(MovedBy(x));
    EXPECT_LT(detector.Fit(MovedBy(20)).Error(MovedBy(20)), 8);
}

TEST(Video, ThePointsCatchUpWithAFaceThatStops) {
    TestDetector detector(kVideoConfig);
    // The face moves 8 pixels a frame and stands at 40 from frame 5 on. The ten frames that remain
    // give the smoothed points time to arrive before the requests are counted.
    for (int frame = 0; frame < 15; ++frame) detector.Fit(MovedBy(std::min(8 * frame, 40)));
    const long requests = detector.allocator.requests();
    EXPECT_LT(detector.Fit(MovedBy(40)).Error(MovedBy(40)), 8);
    EXPECT_EQ(detector.allocator.requests(), requests) << "then they are kept";
}

// A face that moves, but is still where its points say, is refitted from them: it does not start again.
TEST(Video, RefitsAFaceThatItHasNotLost) {
    const FitSettings settings = {.tracking = true, .smoothingPercent = 50};
    FfdFaceRecord record;
    for (int frame = 0; frame < 6; ++frame) {
        const photo::Frame picture = GreyFrameOf(MovedBy(4 * frame));
        record.input = InputFor(MovedBy(4 * frame));
        ASSERT_EQ(FfdFitFace(MallocAllocator(), EmbeddedModel(), settings, LumaPlane(picture.image()), record), ZEL_OK);
        // The record lives across the frames and only its input is replaced. A new start would set
        // the count back, so frame 5 must read 6.
        EXPECT_EQ(record.framesSinceStart, frame + 1u);
    }
}

TEST(Video, AFaceThatStandsStillKeepsItsPoints) {
    TestDetector detector(kVideoConfig);
    const photo::Frame frame = GreyFrameOf(MovedBy(0));
    FfdFaceInput face = InputFor(MovedBy(0));
    const std::vector<Point> first = detector.Fit(face, frame).Positions();
    const long requests = detector.allocator.requests();
    // A detector of eyes jitters even on a still picture; a change of one pixel must not set off a
    // new fit.
    ++face.eye1.x;
    EXPECT_EQ(detector.Fit(face, frame).Positions(), first);
    EXPECT_EQ(detector.allocator.requests(), requests) << "no stage ran";
}

TEST(Video, ShowsTheSideThatAFaceTurnsToTheCamera) {
    struct Case {
        int32_t yaw;
        int shown, hidden;
    };
    const Case cases[] = {{22, kRightNoseWing, kLeftNoseWing},
                          {-22, kLeftNoseWing, kRightNoseWing},
                          {90, kRightEyeOuter, kLeftEyeOuter},
                          {-90, kLeftEyeOuter, kRightEyeOuter}};
    for (const Case& each : cases) {
        // The picture is the same in every case and only the stated yaw differs, so it is the yaw
        // that decides which side is hidden. At 22 degrees a nose wing goes, at 90 the far eye.
        const Fitted fitted = TestDetector(kVideoConfig)
                                  .Fit({.rect = InputFor(MovedBy(0)).rect, .yaw = each.yaw}, GreyFrameOf(MovedBy(0)));
        EXPECT_EQ(fitted.points[each.shown].hidden, 0u) << each.yaw;
        EXPECT_EQ(fitted.points[each.hidden].hidden, 1u) << each.yaw;
    }
}

TEST(Video, TheReducedSetFindsItsLandmarks) {
    TestDetector detector({.flags = kFfdTrack | kFfdReduced});
    for (const int x : {0, 5, 10}) {
        const Fitted fitted = detector.Fit(MovedBy(x));
        ASSERT_EQ(fitted.points.size(), kReducedPoints.size());
        const FacePoints truth = MovedBy(x).AnalysedFace().points;
        for (size_t i = 0; i < kReducedPoints.size(); ++i) {
            const int landmark = kReducedPoints[i];
            // An entry below kFacePointCount is a landmark with a known place. The others stand
            // for the eye centres, which are compared with the mean of that eye's points.
            const Point expected = landmark < kFacePointCount
                                       ? truth[landmark]
                                       : MeanOf((i == kReducedLeftEye ? kLeftEye : kRightEye).In(truth));
            EXPECT_LT(Distance(fitted.Positions()[i], expected), 10) << i;
        }
        EXPECT_LT(std::abs(fitted.yaw), 15);
    }
}

}  // namespace
}  // namespace test
}  // namespace zel
