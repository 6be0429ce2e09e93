/*
 * Checks the crop, percentile, light-curve and colour-curve steps of the analysis, some called
 * directly and some through a complete run on a photograph. The photograph is darkened or tinted
 * by known factors, so that the direction of the expected correction is known in advance. Still
 * runs give the settled result, and video runs are compared with it to see how far they have
 * converged. The lighting step writes into the frame it is given, which decides when pixels are
 * read and when a frame is copied.
 */
#include "cpuengine/curves/color_gains.h"
#include "cpuengine/curves/face_pixels.h"
#include "cpuengine/curves/percentile_levels.h"
#include "support/photographs.h"
#include "test_analysis.h"

namespace zel::test {
namespace {

photo::Frame AstronautUnder(double red, double green, double blue) {
    photo::Picture picture = Astronaut();
    for (photo::Color& color : picture.pixels) {
        // The casts cut fractions off. The factors must lie between 0 and 1, since a larger
        // product might not fit in a byte.
        color = {static_cast<uint8_t>(color.r * red), static_cast<uint8_t>(color.g * green),
                 static_cast<uint8_t>(color.b * blue)};
    }
    return photo::Frame(picture, ZEL_IMG_I420);
}

TEST(CropToRgb, ScalesToAHundredInWholeChromaSamples) {
    photo::Frame frame = FlatFrame({128, 128, 128});
    Paint(frame, {126, 140, 40, 40}, {0, 128, 255});
    cpuengine::CropPixels storage;
    // The longer side is scaled to 100, so 80 rows become 100 at a scale of 1.25. Output column 32
    // then reads source column 100 + 32 / 1.25 = 125.6, where the painted patch begins.
    const Plane<Rgb> crop = cpuengine::CropToRgb(frame.image(), {101, 100, 51, 80}, storage);
    ASSERT_EQ(crop.size(), (Size{64, 100}));
    EXPECT_EQ(crop.At(31, 99), (Rgb{128, 128, 128}));
    EXPECT_EQ(crop.At(32, 51), (Rgb{0, 0, 0})) << "its chroma is that of the row above";
    // With zero luma and V at 255, red is 1.402 * 127 = 178, and the other two channels are
    // clamped to 0.
    EXPECT_EQ(crop.At(32, 52), (Rgb{178, 0, 0}));
    // Just 40 by 20 pixels of this crop lie inside the 640 by 480 frame, and they are scaled to
    // 100 by 50.
    EXPECT_EQ(cpuengine::CropToRgb(frame.image(), {600, 460, 100, 100}, storage).size(), (Size{100, 50}));
    EXPECT_TRUE(cpuengine::CropToRgb(frame.image(), {640, 0, 100, 100}, storage).empty());
}

TEST(PercentileLevels, AreFoundAndLimited) {
    const Curve ramp = IdentityCurve();
    const auto levels = [&](int first, int count, int low, int high) {
        const auto found = cpuengine::FindPercentileLevels({&ramp[first], count, 1}, low << 10, high << 10);
        return found.ok() ? std::vector<int>{found->low, found->mid, found->high} : std::vector<int>{};
    };
    EXPECT_EQ(levels(0, 256, 0, 100), (std::vector{0, 128, 255}));
    EXPECT_EQ(levels(0, 256, 10, 90), (std::vector{26, 128, 229}));
    // With a single sample of 100 the percentiles coincide, so the limits show: low comes down to
    // 50 and high goes up to 200.
    EXPECT_EQ(levels(100, 1, 1, 99), (std::vector{50, 101, 200}));
    EXPECT_TRUE(levels(0, 256, 0, 101).empty());
    EXPECT_TRUE(levels(0, 0, 0, 100).empty());
}

TEST(SmartLight, LiftsADarkFaceAndLeavesABrightOne) {
    const auto lift = [](double exposure) {
        Analysis analysis(kStill, {512, 512});
        analysis.settings.sl = 255;
        const photo::Frame frame = AstronautUnder(exposure, exposure, exposure);
        // Both pixels must be read before Run, which changes the frame's luma in place.
        const int cheek = frame.Y(200, 122);
        const int background = frame.Y(400, 100);
        const CorrectionParams params = analysis.Run(frame, {AstronautBoxes()});
        EXPECT_EQ(params.imageLightCurve, params.faceLightCurve);
        EXPECT_TRUE(std::ranges::is_sorted(params.faceLightCurve));
        EXPECT_NEAR(frame.Y(200, 122), params.faceLightCurve[cheek], 4) << "the face in the image is lit too";
        EXPECT_EQ(frame.Y(400, 100), background);
        return params.faceLightCurve[cheek] - cheek;
    };
    EXPECT_GT(lift(0.35), 30);
    EXPECT_NEAR(lift(1.0), 0, 8);
}

TEST(SmartLight, ConvergesInVideoAndCanPassTheTuningCurvesOn) {
    const auto curveAfter = [](uint32_t flags, int frames, const ZelTuningInterface& tuning = Tuning()) {
        Analysis analysis(flags, {512, 512}, tuning);
        analysis.settings.sl = 255;
        const photo::Frame frame = AstronautUnder(0.35, 0.35, 0.35);
        CorrectionParams params;
        // Every run gets its own copy, because a frame that had been lit once would look brighter
        // to the next run.
        for (int i = 0; i < frames; ++i) params = analysis.Run(photo::Frame(frame), {AstronautBoxes()});
        return params.faceLightCurve;
    };
    const int settled = curveAfter(kStill, 1)[60];
    EXPECT_LT(curveAfter(kVideo, 1)[60], settled - 10);
    EXPECT_NEAR(curveAfter(kVideo, 30)[60], settled, 4);

    ZelTuningInterface tuning = Tuning();
    tuning.smartLight.Apply_Curves_Unprocessed = 1;
    EXPECT_EQ(curveAfter(kVideo, 1, tuning), tuning.smartLight.Gamma_Face_AdjustCurve);
}

TEST(SmartColor, OpposesACastInTheMidtonesOnly) {
    const auto curves = [](const photo::Frame& frame, uint32_t flags = kStill) {
        Analysis analysis(flags, {512, 512});
        analysis.settings.sc = 255;
        return analysis.Run(frame, {AstronautBoxes()}).colorCurves;
    };
    const ColorCurves underBlue = curves(AstronautUnder(0.75, 0.85, 1.0));
    EXPECT_GT(underBlue[150][0], 72);
    EXPECT_LT(underBlue[150][2], 58);
    EXPECT_GT(curves(AstronautUnder(1.0, 0.85, 0.6))[150][2], 75);
    // 63 is the neutral entry, so the darkest and brightest levels stay uncorrected even under a
    // strong cast.
    for (const int level : {0, 230, 255}) EXPECT_EQ(underBlue[level], (std::array<uint8_t, 3>{63, 63, 63}));

    const int firstVideoGain = curves(AstronautUnder(0.75, 0.85, 1.0), kVideo)[150][0];
    EXPECT_GT(firstVideoGain, 63);
    EXPECT_LT(firstVideoGain, underBlue[150][0] - 5);
}

TEST(SmartColor, LowersRedOnlyWhenAllowed) {
    const cpuengine::BandRatios ratios = cpuengine::SumNeutralPixels(std::vector<Rgb>(100, {160, 90, 80}));
    // In whole numbers this is 830, a reduction of red from the neutral 1024. Passing true holds
    // the gain at 1024 instead.
    EXPECT_EQ(cpuengine::BuildColorGains(ratios, false)[107][0], 1208 * 1024 / 1489);
    EXPECT_EQ(cpuengine::BuildColorGains(ratios, true)[107][0], 1024);
}

}  // namespace
}  // namespace zel::test
