// What the three effects do with faces that they cannot serve, and without memory.
#include <gtest/gtest.h>

#include <random>

#include "cpudraw/stages/stages.h"
#include "photo/frame.h"
#include "support/counting_allocator.h"
#include "support/portrait.h"
#include "support/shipped_tuning.h"

namespace zel::cpudraw {
namespace {

using photo::Frame;
using Stage = ZelStatus (*)(const StageContext&);

constexpr Stage kStages[] = {RunLipsPerfect, RunTeethWhitening, RunEyeEnhancement};
constexpr test::Portrait kPortrait = {.size = {322, 330}, .scale = 4.5};

class FeatureStages : public testing::Test {
protected:
    // Starts from fresh parameters and an unpainted copy of the frame, so runs do not add up. The
    // result stays in `frame_` until the next call.
    ZelStatus Run(Stage stage, std::initializer_list<CorrectionFace> faces) {
        CorrectionParams params;
        for (const CorrectionFace& face : faces) params.faces.push_back(face);
        params.levels.fill({.eenh = 255, .lipsperf = 255, .tw = 255});
        frame_ = original_;
        return stage({allocator_, tuning_, params, frame_.image()});
    }

    test::CountingAllocator allocator_;
    ZelTuningInterface tuning_ = test::Tuning();
    const CorrectionFace face_ = kPortrait.AnalysedFace();
    // Must be declared before `frame_`, which is initialised from it.
    const Frame original_{kPortrait.Draw(), ZEL_IMG_NV12, 2};
    Frame frame_ = original_;
};

TEST_F(FeatureStages, AFaceThatCannotBeServedDoesNotHoldUpTheNext) {
    const CorrectionFace outside = test::Portrait{.shift = {2000, 0}}.AnalysedFace();
    // At a scale of 0.01 against 4.5, this face is 450 times smaller than the one that can be
    // served.
    const CorrectionFace speck = test::Portrait{.size = {40, 34}, .scale = 0.01}.AnalysedFace();
    for (const Stage stage : kStages) {
        ASSERT_EQ(Run(stage, {face_}), ZEL_OK);
        const Frame alone = frame_;
        // Without this, a stage that draws nothing would pass the comparison below.
        EXPECT_FALSE(alone == original_);
        // The good face comes last, so a stage that gave up at a bad one would leave it undrawn.
        EXPECT_EQ(Run(stage, {outside, speck, CorrectionFace{}, face_}), ZEL_OK);
        EXPECT_TRUE(frame_ == alone);
    }
}

TEST_F(FeatureStages, LackOfMemoryIsReportedWhateverFaceFollows) {
    for (const Stage stage : kStages) {
        // Fails the first request, then the second, and so on, until a run ends without reaching
        // the one that should fail. Request 0 needs its own condition, since the previous stage
        // leaves `hasFailed()` false and the loop would not start.
        for (long request = 0; request == 0 || allocator_.hasFailed(); ++request) {
            allocator_.FailAt(request);
            // The same face twice: success on the second must not hide the failure on the first.
            const ZelStatus status = Run(stage, {face_, face_});
            EXPECT_EQ(status, allocator_.hasFailed() ? ZEL_NO_SYSTEM_RESOURCES : ZEL_OK);
        }
    }
}

TEST_F(FeatureStages, AClosedMouthHasNoTeethAndIsAllLips) {
    // Laying the inner lower lip on the inner upper one leaves the mouth an opening without
    // height.
    CorrectionFace closed = face_;
    closed.points[kInnerLowerLipLeft] = closed.points[kInnerUpperLipLeft];
    closed.points[kInnerLowerLipCentre] = closed.points[kInnerUpperLipCentre];
    closed.points[kInnerLowerLipRight] = closed.points[kInnerUpperLipRight];
    EXPECT_EQ(Run(RunTeethWhitening, {closed}), ZEL_NO_CORRECTION);

    ASSERT_EQ(Run(RunLipsPerfect, {closed}), ZEL_OK);
    const Point middle = closed.points[kInnerUpperLipCentre];
    // A higher V is a redder colour, so the lip tint has reached the line where the lips meet.
    EXPECT_GT(frame_.V(middle.x, middle.y), original_.V(middle.x, middle.y) + 5);
}

TEST_F(FeatureStages, AnEyeWhoseLandmarksStrayGetsABoxInsideItsRectangle) {
    CorrectionFace face = face_;
    // Moves only the rectangle; the eye's landmarks stay where they were and no longer agree with
    // it.
    face.eyes[0] = Rect::At(kPortrait.Map(200, 113), {60, 60});
    ASSERT_EQ(Run(RunEyeEnhancement, {face}), ZEL_OK);
    const auto liftAt = [&](Point point) { return frame_.Y(point.x, point.y) - original_.Y(point.x, point.y); };
    EXPECT_GT(liftAt(face.eyes[0].centre()), 3);
    // The corner must not brighten, which shows that the lifted area stops short of the whole
    // rectangle.
    EXPECT_LE(liftAt(face.eyes[0].origin()), 0);
}

TEST_F(FeatureStages, WildFacesAndTuningAreNeverAFailure) {
    // A fixed seed, so the round number printed on failure is enough to find the same face again.
    std::minstd_rand random(1);
    constexpr int32_t kReaches[] = {2, 20, 150, kMaxFaceCoordinate / 2};
    constexpr float kFactors[] = {1, -1, 3, 1e30f, std::numeric_limits<float>::quiet_NaN()};
    for (int round = 0; round < 600; ++round) {
        const auto within = [&](int32_t reach) { return std::uniform_int_distribution(-reach, reach)(random); };
        const test::Portrait pose = {
            kPortrait.size, 0.05 + random() % 100 * 0.06, within(180), {within(200), within(200)}};
        CorrectionFace face = pose.AnalysedFace();
        const int32_t reach = kReaches[round % 4];
        for (Point& point : face.points) {
            // About one landmark in eight strays, by up to 2, 20, 150 or half the largest
            // coordinate, in turn from round to round.
            if (random() % 8 == 0) point = point + Point{within(reach), within(reach)};
        }
        tuning_.lipsPerfect = {kFactors[random() % 5], kFactors[random() % 5]};
        for (const Stage stage : kStages) {
            const ZelStatus status = Run(stage, {face});
            // A stage may decline a face, but then it must leave the frame exactly as it was.
            ASSERT_TRUE(status == ZEL_OK || (status == ZEL_NO_CORRECTION && frame_ == original_)) << round;
        }
    }
}

}  // namespace
}  // namespace zel::cpudraw
