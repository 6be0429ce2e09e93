// Lips, teeth and eyes on a real photograph, through the public interface.
#include <gtest/gtest.h>

#include <cmath>

#include "retouched.h"

namespace zel {
namespace {

using photo::Frame;
using namespace test;

// These places are in the photograph's own pixels. Retouched::At maps them through the Portrait
// under test, so the same numbers hold for every roll, shift and scale below.
constexpr Place kLowerLip = {224, 152.5};
constexpr Place kTooth = {214, 144.5};
constexpr Place kChinSkin = {222, 165};
constexpr Place kCheek = {200, 120};
constexpr Place kEyeWhites[] = {{208.5, 101.5}, {240.5, 103.5}};
constexpr Place kIrises[] = {{201, 101}, {247.5, 103}};

class LipsTeethEyes : public testing::TestWithParam<Portrait> {
protected:
    // The face comes from the portrait itself and goes to the engine with the picture. One level
    // is at 255 and the others stay as Look has them, so a change can be put down to that one
    // effect.
    static Retouched With(uint8_t FaceEffectConfig::*effect) {
        return {GetParam().Draw(), {GetParam().Face()}, LookWith(effect)};
    }
};

TEST_P(LipsTeethEyes, LipsDeepenAndTeethDoNot) {
    const Retouched result = With(&FaceEffectConfig::lipsperf);
    EXPECT_GT(result.At(GetParam(), kLowerLip).v, 7);
    EXPECT_LT(result.At(GetParam(), kLowerLip).y, -2);
    // The size adds up the absolute changes of all three channels, so this bound leaves room for
    // slight rounding but not for a tint.
    EXPECT_LT(result.At(GetParam(), kTooth).size(), 2);
    EXPECT_EQ(result.At(GetParam(), kChinSkin).size(), 0);
}

TEST_P(LipsTeethEyes, TeethWhitenAndLipsDoNot) {
    const Retouched result = With(&FaceEffectConfig::tw);
    const Change teeth = result.At(GetParam(), kTooth);
    EXPECT_GT(teeth.y, 10);
    EXPECT_GT(teeth.u, 6) << "less yellow";
    // The bound grows with the effect: teeth that gain just over 10 in y and 6 in u have a size
    // above 16, which allows the lip a little over 4.
    EXPECT_LT(result.At(GetParam(), kLowerLip).size(), teeth.size() / 4);
    EXPECT_EQ(result.At(GetParam(), kChinSkin).size(), 0);
}

TEST_P(LipsTeethEyes, BothEyesGainContrast) {
    const Retouched result = With(&FaceEffectConfig::eenh);
    for (const int eye : {0, 1}) {
        const double white = result.At(GetParam(), kEyeWhites[eye]).y;
        EXPECT_GT(white, 8);
        // Contrast needs the white to rise more than the iris. A plain brightening, say 9 for the
        // white and 7 for the iris, passes the line above and fails here with 2.
        EXPECT_GT(white - result.At(GetParam(), kIrises[eye]).y, 3);
    }
    EXPECT_EQ(result.At(GetParam(), kCheek).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Poses, LipsTeethEyes,
                         testing::Values(Portrait{}, Portrait{.roll = 90}, Portrait{.roll = 180}, Portrait{.roll = -90},
                                         Portrait{.roll = 25}, Portrait{.shift = {-170, -180}},
                                         Portrait{.size = {1602, 1202}, .scale = 9, .roll = -10}));

TEST(LipsTeethEyesOfTwo, EachFaceHasItsOwnLevels) {
    const Portrait left = {.size = {1024, 512}, .shift = {-256, 0}};
    const Portrait right = {.size = left.size, .shift = {256, 0}};
    photo::Picture picture = left.Draw();
    // The right half is cut from the second drawing and laid over the first, so each half shows
    // the face that was shifted to its side.
    photo::Paste(picture, photo::Crop(right.Draw(), {512, 0, 512, 512}), 512, 0);

    photo::Look look = LookWith(&FaceEffectConfig::tw);
    // Face 2 has a record of its own, which leaves tw at zero; face 1 has none and takes the
    // global tw. Each effect therefore has to show on one face and stay off the other.
    look.exceptions = {{.kind = ZEL_FACE_CONFIG_INDIVIDUAL, .selector = 2, .eenh = 255, .lipsperf = 255}};
    const Retouched result(picture, {left.Face(1), right.Face(2)}, look);
    EXPECT_GT(result.At(left, kTooth).y, 10);
    EXPECT_LE(result.At(left, kLowerLip).v, 0);
    EXPECT_EQ(result.At(left, kEyeWhites[0]).size(), 0);
    EXPECT_LE(result.At(right, kTooth).y, 0);
    EXPECT_GT(result.At(right, kLowerLip).v, 7);
    EXPECT_GT(result.At(right, kEyeWhites[0]).y, 8);
}

}  // namespace
}  // namespace zel
