// What the spot, spotlight, blush and eyebrow stages do without memory, and with faces that they cannot serve.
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

constexpr Stage kStages[] = {RunSpotRemoval, RunSpotlight, RunBlush, RunEyebrows};
constexpr test::Portrait kPortrait = {.size = {400, 400}, .scale = 3};

class ShapeAndLightStages : public testing::Test {
protected:
    // Paints a spot of 7 x 7 pixels, so that spot removal has something to change in a portrait
    // that is drawn without one.
    ShapeAndLightStages() {
        photo::Picture spotted = kPortrait.Draw();
        const Point spot = kPortrait.Map(226, 89);
        for (int y = -3; y <= 3; ++y) {
            for (int x = -3; x <= 3; ++x) spotted.At(spot.x + x, spot.y + y) = {160, 115, 95};
        }
        original_ = Frame(spotted, ZEL_IMG_NV21, 2);
    }

    // Starts from the original each time, so no run sees the result of another. The outcome is
    // left in frame_ for the test to compare.
    ZelStatus Run(Stage stage, std::initializer_list<CorrectionFace> faces) {
        CorrectionParams params;
        for (const CorrectionFace& face : faces) params.faces.push_back(face);
        params.levels.fill({.spotrem = 255, .spotligs = 255, .spotligd = 2, .bl = 255, .eybr = 255});
        frame_ = original_;
        return stage({allocator_, tuning_, params, frame_.image()});
    }

    test::CountingAllocator allocator_;
    ZelTuningInterface tuning_ = test::Tuning();
    const CorrectionFace face_ = kPortrait.AnalysedFace();
    // The order matters, since frame_ is copied from original_. Both hold the plain portrait until
    // the constructor body puts the spotted one in original_ and Run copies it.
    Frame original_{kPortrait.Draw()};
    Frame frame_ = original_;
};

TEST_F(ShapeAndLightStages, AFaceThatCannotBeServedDoesNotHoldUpTheNext) {
    const CorrectionFace outside = test::Portrait{.shift = {2000, 0}}.AnalysedFace();
    const CorrectionFace speck = test::Portrait{.size = {40, 34}, .scale = 0.01}.AnalysedFace();
    // Taken by reference, because the trace works out the stage's index from its address in
    // kStages, which a copy would not have.
    for (const Stage& stage : kStages) {
        SCOPED_TRACE(&stage - kStages);
        ASSERT_EQ(Run(stage, {face_}), ZEL_OK);
        const Frame alone = frame_;
        // Without this, a stage that does nothing would pass the comparisons below.
        EXPECT_FALSE(alone == original_);
        for (const CorrectionFace& other : {outside, speck, CorrectionFace{}}) {
            EXPECT_EQ(Run(stage, {other, face_}), ZEL_OK);
            EXPECT_TRUE(frame_ == alone) << other.rect.x;
        }
    }
}

TEST_F(ShapeAndLightStages, LackOfMemoryIsReportedWhateverFaceFollows) {
    for (const Stage stage : kStages) {
        // Fails one request further on in each round and ends after the first run that got through
        // without reaching it. A stage with three requests fails at 0, 1 and 2 and succeeds at 3.
        // The second face is there to show that its success does not hide a failure on the first.
        for (long request = 0; request == 0 || allocator_.hasFailed(); ++request) {
            allocator_.FailAt(request);
            const ZelStatus status = Run(stage, {face_, face_});
            EXPECT_EQ(status, allocator_.hasFailed() ? ZEL_NO_SYSTEM_RESOURCES : ZEL_OK) << request;
        }
    }
}

TEST_F(ShapeAndLightStages, WildFacesAreNeverAFailure) {
    std::minstd_rand random(1);
    constexpr int32_t kReaches[] = {2, 20, 150, kMaxFaceCoordinate / 2};
    for (int round = 0; round < 300; ++round) {
        const auto within = [&](int32_t reach) { return std::uniform_int_distribution(-reach, reach)(random); };
        // Scales run from 0.05 to 5. Braced initialisers are evaluated from left to right, so the
        // fixed seed gives the draws in a fixed order.
        const test::Portrait pose = {
            kPortrait.size, 0.05 + random() % 100 * 0.05, within(180), {within(250), within(250)}};
        CorrectionFace face = pose.AnalysedFace();
        const int32_t reach = kReaches[round % 4];
        for (Point& point : face.points) {
            // Displaces about one landmark in eight, by a reach that grows from 2 to half the
            // coordinate limit over four rounds and then starts again.
            if (random() % 8 == 0) point = point + Point{within(reach), within(reach)};
        }
        for (const Stage& stage : kStages) {
            const ZelStatus status = Run(stage, {face});
            // A stage may decline a face, but then it must not have touched the frame.
            ASSERT_TRUE(status == ZEL_OK || (status == ZEL_NO_CORRECTION && frame_ == original_))
                << round << " " << &stage - kStages << " " << status;
        }
    }
}

}  // namespace
}  // namespace zel::cpudraw
