/*
 * Tests how skin pixels are sampled and how the skin tone model is built from them. Sampling sums
 * the accepted pixels in the middle of a face, and the model derives means, axes and limits from
 * those sums. In video the sums are blended into a history that starts from an average skin, so
 * results depend on the frame number and on how long a face has been present. Flat frames make the
 * counts and means exact, while the photograph checks that real skin is told from its
 * surroundings.
 */
#include <algorithm>
#include <cmath>

#include "cpuengine/skin/skin_sampling.h"
#include "support/photographs.h"
#include "test_analysis.h"

namespace zel::test {
namespace {

TEST(SkinSampling, TakesTheMiddleOfTheFaceWithoutGreyAndBlue) {
    const auto count = [](Yuv color, uint32_t step = 1, Rect face = {10, 10, 60, 100}) {
        return cpuengine::GetCovarianceMatrix_YUVPlanar(FlatFrame(color).image(), face, step).count;
    };
    // The middle is two thirds of the width and four fifths of the height, 40 by 80 out of 60 by
    // 100.
    EXPECT_EQ(count({100, 128, 138}), 40 * 80);
    EXPECT_EQ(count({100, 170, 160}), 40 * 80);
    EXPECT_EQ(count({100, 128, 128}), 0);
    EXPECT_EQ(count({100, 170, 140}), 0);
    // 3200 pixels taken at every seventh give 458 samples. Starting afresh on each row would give
    // 6 * 80 = 480.
    EXPECT_EQ(count({100, 110, 150}, 7), 2 * 229) << "the step runs on across rows";
    // The middle of this face starts at (630, 470), and the frame's edge leaves 10 columns and 10
    // rows of it.
    EXPECT_EQ(count({100, 110, 150}, 1, {620, 460, 60, 100}), 10 * 10);
    EXPECT_EQ(count({100, 110, 150}, 1, {700, 500, 60, 100}), 0);
}

TEST(SkinToneModel, TellsARealFaceFromItsSurroundings) {
    const photo::Frame frame(Astronaut(), ZEL_IMG_I420, 6);
    Analysis analysis(kStill, {512, 512});
    const SkinToneModel model = analysis.Run(frame, {AstronautBoxes()}).skinTone;
    EXPECT_GT(std::abs(model.axes[0][2]), 0.95) << "skin varies most in brightness";
    EXPECT_EQ(model.lumaFloor, model.meanY - 40);
    EXPECT_EQ(model.contrastClass, 60);
    EXPECT_NEAR(model.saturationClass, 11, 2);

    const auto deviation = [&](int x, int y) {
        const auto along = [&](int axis) {
            // The first index of axes is the channel and the second the axis, so this projects a
            // pixel onto one axis.
            return model.axes[0][axis] * frame.Y(x, y) + model.axes[1][axis] * frame.U(x, y) +
                   model.axes[2][axis] * frame.V(x, y);
        };
        // Axis 2, which carries the brightness, is left out, so a cheek in shadow can still count
        // as skin.
        return std::abs(along(0) - model.meanOnAxis0) + std::abs(along(1) - model.meanOnAxis1);
    };
    const double faceSpread = model.axis0Level + model.axis1Level;
    EXPECT_LT(deviation(200, 122), faceSpread / 2) << "a cheek";
    EXPECT_GT(deviation(120, 300), faceSpread) << "the orange suit";
    EXPECT_LE(2 * deviation(120, 300), model.spreadLimit);
}

// The offset is the squared distance of the skin's chroma from grey less 2300, but no more than -700, so that
// colourful skin keeps a wide range of tones.
TEST(SkinToneModel, ColourfulSkinKeepsAWideToneRange) {
    const auto toneOffset = [](Yuv skin) {
        const int saturation = (skin.u - kNeutralChroma) * (skin.u - kNeutralChroma) +
                               (skin.v - kNeutralChroma) * (skin.v - kNeutralChroma);
        // Taking neutral chroma as 128, the first colour gives 33 * 33 + 35 * 35 - 2300 = 14,
        // which is held at -700. The second gives 100 + 400 - 2300 = -1800 and stays as it is.
        return std::min(saturation - 2300, -700);
    };
    for (const Yuv color : {Yuv{120, 95, 163}, Yuv{120, 118, 148}}) {
        Analysis analysis(kStill);
        EXPECT_EQ(analysis.Run(FlatFrame(color), {PlainFace(1, {100, 100})}).skinTone.toneOffset, toneOffset(color));
    }
}

TEST(SkinToneModel, FollowsTheFacesOfAVideoAndFadesWhenTheyLeave) {
    ZelTuningInterface tuning = Tuning();
    tuning.smoothingToning.Smoothing_Toning_Video_Convergence_Face_Weight = 0.5;
    tuning.smoothingToning.Smoothing_Toning_Video_Convergence_Face_FrameDiscretization = 3;
    tuning.smoothingToning.Smoothing_Toning_Video_Convergence_Face_LostForLastFrameCount = 4;
    Analysis analysis(kVideo, {640, 480}, tuning);
    const photo::Frame frame = FlatFrame({100, 112, 145});
    const CorrectionFace face = PlainFace(1, {100, 100});

    std::vector<double> means, weights;
    for (int i = 1; i <= 15; ++i) {
        // The face is present in frames 1 to 6 and absent from frame 7 on.
        const SkinToneModel model = analysis.Run(frame, std::vector(i <= 6, face)).skinTone;
        means.push_back(model.meanY);
        weights.push_back(model.toningWeight);
    }
    // The history starts from 1584 samples of an average skin. On every third frame half of what it holds gives way to
    // the face, whose columns are sampled the more densely the longer it has been seen.
    constexpr int64_t kAverageSkinLuma = 237235;
    constexpr int64_t kAverageSkinSamples = 1584;
    const auto meanWithFace = [&](int64_t luma, int64_t samples, uint32_t columnStep) {
        const cpuengine::SkinSums sums = cpuengine::GetCovarianceMatrix_YUVPlanar(frame.image(), face.rect, columnStep);
        // The division is in whole numbers before the cast, so the average skin gives 149 rather
        // than 149.77.
        return static_cast<double>((luma + sums.y) / (samples + sums.count));
    };
    const double average = static_cast<double>(kAverageSkinLuma / kAverageSkinSamples);
    const double half = meanWithFace(kAverageSkinLuma / 2, kAverageSkinSamples / 2, 2);
    // The second update, on frame 6, gives away the other half of the starting history, so what
    // remains is the face alone, sampled at every column.
    const double alone = meanWithFace(0, 0, 1);
    EXPECT_EQ(means, (std::vector<double>{average, average, half, half, half, alone, alone, alone, alone, alone, alone,
                                          alone, alone, alone, alone}));
    // Four frames after the face was last seen it is forgotten, and the weight falls on every third frame from then.
    EXPECT_EQ(weights, (std::vector<double>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.5, 0.5, 0.5, 0}));
}

TEST(SkinToneModel, LevelsStayCurrentWithoutSkinSamples) {
    Analysis analysis(kVideo);
    // Neutral grey is rejected by the sampling, so the model never gets a sample from this face.
    // The levels have to follow the settings regardless, and reach 0 on the very next frame.
    const photo::Frame grey = FlatFrame({120, 128, 128});
    analysis.settings.sksm = analysis.settings.skto = 200;
    for (int i = 0; i < 100; ++i) analysis.Run(grey, {PlainFace(1, {100, 100})});
    analysis.settings.sksm = analysis.settings.skto = 0;
    const CorrectionParams params = analysis.Run(grey, {PlainFace(1, {100, 100})});
    EXPECT_EQ(params.sksm, 0);
    EXPECT_EQ(params.skto, 0);
}

TEST(SkinToneModel, FullToningNeedsNoFace) {
    Analysis analysis(kStill | kCpuEngineFullToning);
    // Without a face the model has nothing but its starting values, yet this flag keeps the toning
    // at full weight.
    const SkinToneModel model = analysis.Run(FlatFrame()).skinTone;
    EXPECT_EQ(model.toningWeight, 1);
    EXPECT_EQ(model.meanU, 98) << "that of an average skin";
}

}  // namespace
}  // namespace zel::test
