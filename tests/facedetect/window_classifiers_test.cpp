/*
 * Runs the face window classifiers and their pose probes on small pictures with a known answer,
 * mainly a photographed face resampled at a chosen roll. Each test takes a WindowContext from an
 * integrated picture, sets its pose and reads back a score or a refusal code. The context carries
 * state between calls: probing may rewrite its roll, angle bin and yaw, and a call without
 * kComputeNorm relies on the norm that an earlier call stored. The order of calls on one context
 * therefore matters.
 */
#include "facedetect/cascade/window_classifiers.h"

#include <gtest/gtest.h>

#include "common/trigonometry.h"
#include "facedetect/cascade/pose_probes.h"
#include "integrated_picture.h"
#include "support/photographs.h"

namespace zel::facedetect {
namespace {

// Judges the window at exactly the roll and yaw set in the context, with a norm computed afresh.
constexpr ClassifyFlags kAsGiven = kComputeNorm | kNoProbing;

// The astronaut's face window, turned by `roll`, with `margin` pixels about it. At scale 2048 it is 44 pixels wide.
IntegratedPicture TurnedFace(int32_t roll, int32_t side = 44, int32_t margin = 8) {
    // The face covers 86 pixels of the photograph, so a side of 44 takes a sample about every 1.95
    // pixels.
    const double step = 86.0 / side;
    // Sampling goes from the new picture back to the photograph, so the roll enters with its sign
    // reversed.
    const double cosine = CosF64(3 - roll) * step;
    const double sine = SinF64(3 - roll) * step;
    // The middle lies between pixels: with side 44 and margin 8 it is 29.5 in a picture 60 pixels
    // wide.
    const double middle = margin + (side - 1) / 2.0;
    return IntegratedPicture({side + 2 * margin, side + 2 * margin}, [=](int x, int y) {
        return photo::Sample(test::Astronaut(), 224.5 + cosine * (x - middle) - sine * (y - middle),
                             123.5 + sine * (x - middle) + cosine * (y - middle))
            .g;
    });
}

TEST(WindowClassifiers, FindTheFaceAtItsOwnRollOnly) {
    for (const int32_t roll : {0, 30, 45, 60, 90, 120, 135, 150, 180, -30, -45, -60, -90, -120, -135, -150}) {
        SCOPED_TRACE(roll);
        const IntegratedPicture picture = TurnedFace(roll);
        WindowContext context = picture.Context(kFaceWindowSize, 2048);
        context.roll = roll;
        EXPECT_GT(FdClassifyWindow(context, 8, 8, kAsGiven), 350);
        // This call has no kComputeNorm, so it needs the norm stored by the call above.
        EXPECT_GT(FdClassifyWindow(context, 8, 8, kSecondVariant), 350);

        // A half has a model when it holds an eye, and the roll is a multiple of 30.
        const int32_t chinTowards[] = {90, -90, 180, 0};
        for (size_t half = 0; half < kHalfWindowClassifiers.size(); ++half) {
            const int32_t result = kHalfWindowClassifiers[half](context, 8, 8, kAsGiven);
            // At roll 0 the last half is 0 degrees from its chin direction and has no model, while
            // the first is 90 away and has one. At roll 60 the first is exactly 30 away, which is
            // still too near. At 45 no half has a model.
            const bool hasModel = roll % 30 == 0 && std::abs(WrapDegrees(roll - chinTowards[half])) > 30;
            EXPECT_TRUE(hasModel ? result > 0 : result == kWindowUnjudged) << "half " << half << ": " << result;
        }
        // Overwrites the roll in the context, so it has to follow the checks at the true roll.
        for (const int32_t error : {90, 180, -90}) {
            context.roll = WrapDegrees(roll + error);
            EXPECT_EQ(FdClassifyWindow(context, 8, 8, kAsGiven), kCascadeRejected) << error;
        }
    }
}

TEST(WindowClassifiers, ProbingMovesToTheNeighbouringRollUnlessItIsOff) {
    for (const int32_t base : {0, 90, 180, -90}) {
        for (const int32_t lean : {-30, 0, 30}) {
            const IntegratedPicture picture = TurnedFace(WrapDegrees(base + lean));
            WindowContext context = picture.Context(kFaceWindowSize, 2048);
            context.roll = base;
            // With probing off, the lean of the picture must leave no trace in the context.
            FdClassifyWindow(context, 8, 8, kAsGiven);
            FdClassifyWindow(context, 8, 8, kSecondVariant);
            EXPECT_EQ(context.roll, base);
            // Without kNoProbing the call writes the better roll back. A base of 180 with a lean
            // of 30 ends at -150.
            FdClassifyWindow(context, 8, 8, kComputeNorm);
            EXPECT_EQ(context.roll, WrapDegrees(base + lean));
            EXPECT_EQ(context.angleBin, AngleBin(context.roll));
        }
    }
}

TEST(WindowClassifiers, YawProbesTurnWithTheRoll) {
    for (const int32_t roll : {0, 90, 180, -90}) {
        for (const int32_t side : {1, -1}) {
            // Upright, the upper quarter that the nose points to is bright.
            const IntegratedPicture picture({23, 23}, [&](int x, int y) {
                // Turns the pixel's offset from the middle into the face's own axes, so one
                // description of the bright quarter serves all four rolls.
                const double right = CosF64(roll) * (x - 11.5) + SinF64(roll) * (y - 11.5);
                const double down = CosF64(roll) * (y - 11.5) - SinF64(roll) * (x - 11.5);
                return right * side < 0 && down < 0 ? 150 : 100;
            });
            WindowContext context = picture.Context(kFaceWindowSize, kUnitScale);
            context.roll = roll;
            for (const int32_t yaw : {45, -90}) {
                context.yaw = yaw;
                // The size of the answer comes from the context and the sign from the picture:
                // with side 1, a yaw of -90 gives 90.
                EXPECT_EQ(ProbeYaw(context, 1, 1), side * std::abs(yaw)) << "roll " << roll;
            }
        }
    }
}

TEST(WindowClassifiers, RefuseWhatTheyCannotJudge) {
    const IntegratedPicture picture = TurnedFace(0);
    WindowContext context = picture.Context(kFaceWindowSize, 2048);
    // In a picture of 60 pixels a window of 44 may start from 1 to 16, as 16 + 44 = 60. A start at
    // 0 is refused although it would fit.
    EXPECT_EQ(FdClassifyWindow(context, 0, 1, kAsGiven), kWindowUnjudged);
    EXPECT_EQ(FdClassifyWindow(context, 17, 1, kAsGiven), kWindowUnjudged);
    EXPECT_GE(FdClassifyWindow(context, 1, 16, kAsGiven), kCascadeRejected);
    // A half needs room just for its own 22 pixels. The right half of a window at -21 starts at 1,
    // and the left half of one at 38 ends at 60; one pixel further out is refused.
    EXPECT_GE(FdClassifyRightHalf(context, -21, 1, kAsGiven), kCascadeRejected);
    EXPECT_EQ(FdClassifyRightHalf(context, -22, 1, kAsGiven), kWindowUnjudged);
    EXPECT_GE(FdClassifyLeftHalf(context, 38, 1, kAsGiven), kCascadeRejected);
    EXPECT_EQ(FdClassifyLeftHalf(context, 39, 1, kAsGiven), kWindowUnjudged);
    EXPECT_EQ(FdClassifyEyeWindow(context, 8, 8, 2), kNoSuchEyeModel);

    // An integral of zeros at half the picture's resolution, which means no skin anywhere.
    const std::vector<uint32_t> noSkin(30 * 30);
    context.halfIntegral = Plane<const uint32_t>::Packed(noSkin.data(), {30, 30});
    context.colourCheck = true;
    context.skinFraction = 1 << 15;
    EXPECT_EQ(FdClassifyTopHalf(context, 8, 8, kAsGiven | kTestSkin), kWindowLacksSkin);

    context.roll = 30;
    context.yaw = -45;
    EXPECT_EQ(FdClassifyWindow(context, 8, 8, kComputeNorm), kWindowUnjudged);
    // The probe stores the corrected yaw even though the window then goes unjudged.
    EXPECT_EQ(context.yaw, 45);

    // Contrast 0 gives a flat picture and 255 the harshest one, so both ends of the accepted range
    // are tried.
    for (const int contrast : {0, 255}) {
        const IntegratedPicture checkers({60, 60}, [&](int x, int y) { return (x + y) % 2 * contrast; });
        context = checkers.Context(kFaceWindowSize, 2048);
        // Plants a norm that the refusal has to replace. If it survived, the second call, which
        // computes none, would go on to judge the window.
        context.cachedNorm = 20;
        EXPECT_EQ(FdClassifyWindow(context, 8, 8, kAsGiven), kWindowBadContrast);
        EXPECT_EQ(FdClassifyWindow(context, 8, 8, 0), kWindowBadContrast) << "the refusal is cached";
    }
}

TEST(WindowClassifiers, RejectionModelsFireOnAnUpturnedFaceOnly) {
    for (const int32_t roll : {0, 180}) {
        const IntegratedPicture crop = TurnedFace(roll, kFaceWindowSize, 3);
        WindowContext context = crop.Context(kFaceWindowSize, kUnitScale);
        EXPECT_EQ(FdClassifyWindowSmall(context, 3, 3, kComputeNorm, false) > 0, roll != 0);
        // The second model looks at a larger crop that takes in the margin, hence the start at 0.
        // The window has changed, so its norm is computed again.
        context.SetScale(kRejectCropSize, kUnitScale);
        EXPECT_EQ(FdClassifyWindowSmall(context, 0, 0, kComputeNorm, true) > 0, roll != 0);
    }
}

}  // namespace
}  // namespace zel::facedetect
