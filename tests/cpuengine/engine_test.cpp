/*
 * Drives the engine through its operation table to check argument errors, the state kept between
 * frames, and robustness against extreme input. Video engines carry faces, weights and curves from
 * one Process call to the next, so those tests depend on the order and number of runs. Still
 * engines must give the same answer whatever they processed before. The last test feeds random
 * tuning, faces and pixels through both analysis and iris detection.
 */
#include <cmath>
#include <random>

#include "support/photographs.h"
#include "test_analysis.h"

namespace zel::test {
namespace {

TEST(Engine, RefusesBadArgumentsAndReportsLackOfMemory) {
    CountingAllocator allocator;
    ZelCpuEngine* engine = nullptr;
    EXPECT_EQ(ZelCpuEngineCreate(nullptr, 0, &Tuning(), &engine), ZEL_INVALID_ARG);
    EXPECT_EQ(ZelCpuEngineCreate(&allocator, 0, nullptr, &engine), ZEL_INVALID_ARG);
    // Makes the first allocation fail. The same allocator serves the next attempt, which must
    // succeed, and the engine pointer must still be null in between.
    allocator.FailAt(0);
    EXPECT_EQ(ZelCpuEngineCreate(&allocator, 0, &Tuning(), &engine), ZEL_NO_SYSTEM_RESOURCES);
    ASSERT_EQ(engine, nullptr);
    ASSERT_EQ(ZelCpuEngineCreate(&allocator, 0, &Tuning(), &engine), ZEL_OK);
    // Declared after the allocator, so it is destroyed first and the engine goes while its
    // allocator still exists.
    const Component<ZelCpuEngine> owner(engine);

    const photo::Frame frame = FlatFrame();
    const ZelImage image = frame.image();
    const CpuEngineSettings settings{};
    // Captures by reference, so the same call can be repeated after each change of the preview
    // size. Zero faces allow null for both the faces and their levels.
    const auto process = [&] { return engine->ops->Process(engine, &image, 0, nullptr, nullptr, &settings); };
    EXPECT_EQ(process(), ZEL_INVALID_ARG) << "no size yet";
    EXPECT_EQ(engine->ops->SetPreviewSize(engine, 640, 0), ZEL_INVALID_ARG);
    ASSERT_EQ(engine->ops->SetPreviewSize(engine, 640, 360), ZEL_OK);
    EXPECT_EQ(process(), ZEL_INVALID_ARG) << "another height";

    CorrectionParams params;
    EXPECT_EQ(engine->ops->GetParams(engine, nullptr), ZEL_INVALID_ARG);
    // Parameters can be read before any frame has been processed: they are marked as not analysed,
    // ask for correction and hold neutral colour curves.
    ASSERT_EQ(engine->ops->GetParams(engine, &params), ZEL_OK);
    EXPECT_FALSE(params.analysed);
    EXPECT_TRUE(params.needsCorrection);
    EXPECT_EQ(params.colorCurves[100][1], 63);
}

TEST(Engine, SteadiesJitterInVideoButFollowsAJump) {
    Analysis analysis(kVideo);
    const photo::Frame frame = FlatFrame();
    analysis.Run(frame, {PlainFace(1, {100, 100}, 50), PlainFace(2, {300, 100}, 50)});
    // The faces come in the opposite order, so they have to be matched by id and returned in the
    // order of the new frame. Face 2 jumps from 300 to 360 and is taken as it is, while face 1
    // moves by 2 pixels and lands halfway, at 101. Its second eye likewise goes from 130 to 131
    // rather than 132.
    const CorrectionParams params = analysis.Run(frame, {PlainFace(2, {360, 100}, 50), PlainFace(1, {102, 100}, 50)});
    EXPECT_EQ(params.faces[0].rect.x, 360) << "a change of exactly 0.3";
    EXPECT_EQ(params.faces[1].rect.x, 101);
    EXPECT_EQ(params.faces[1].eyes[1].x, 131);
}

TEST(Engine, AStillInheritsNothingFromThePictureBefore) {
    const photo::Frame frame(Astronaut(), ZEL_IMG_I420);
    Analysis fresh(kStill, {512, 512});
    const CorrectionParams expected = fresh.Run(frame, {AstronautBoxes()});

    Analysis used(kStill, {512, 512});
    // Face 1 shares its id with the astronaut's face, so any smoothing by id would show up as a
    // shifted rectangle in the next run.
    used.Run(FlatFrame({90, 100, 170}, {512, 512}), {PlainFace(1, {190, 80}, 100), PlainFace(2, {100, 300})});
    const CorrectionParams params = used.Run(frame, {AstronautBoxes()});
    EXPECT_EQ(params.faces[0].rect, AstronautBoxes().rect);
    EXPECT_EQ(params.skinTone.meanY, expected.skinTone.meanY);
    EXPECT_EQ(params.skinTone.axes, expected.skinTone.axes);
    EXPECT_EQ(used.Run(frame).skinTone.toningWeight, 0);
}

TEST(Engine, VideoComesToRestWithoutFacesAndWakesForNewSettings) {
    Analysis analysis(kVideo);
    analysis.levels = {.slim = 255, .eenl = 255, .ecirc = 255};
    analysis.settings.sl = analysis.settings.sc = 255;
    for (int i = 0; i < 30; ++i) analysis.Run(FlatFrame({60, 120, 140}), {PlainFace(1, {200, 100})});

    const photo::Frame empty = FlatFrame();
    // On the first frame without faces the effects are still fading, so correction is still
    // needed. The 150 frames that follow give them time to reach rest.
    EXPECT_TRUE(analysis.Run(empty).needsCorrection);
    for (int i = 0; i < 150; ++i) analysis.Run(empty);
    EXPECT_FALSE(analysis.Run(empty).needsCorrection);

    // The resting engine must still pass on new settings at once: the colour temperature arrives
    // unchanged, and turning on dn makes correction necessary again.
    analysis.settings.ctemp = 200;
    EXPECT_EQ(analysis.Run(empty).ctemp, 200);
    analysis.settings.dn = 1;
    EXPECT_TRUE(analysis.Run(empty).needsCorrection);
}

TEST(Engine, DetailsComeFromTheSettingsOnlyWhenAsked) {
    Analysis analysis(kStill);
    analysis.settings.faceTextu = 51;
    EXPECT_EQ(analysis.Run(FlatFrame()).faceDetails, Tuning().smoothingToning.Smoothing_Still_Sharpening_Details_Face);
    analysis.settings.useShar = 1;
    // 51 / 255 is 0.2.
    EXPECT_EQ(analysis.Run(FlatFrame()).faceDetails, 0.2);
}

// Tells most under the sanitizers.
TEST(Engine, SurvivesWildFacesSizesAndTuning) {
    // The fixed seed makes a failing trial repeatable.
    std::mt19937 random(5);
    const auto among = [&]<typename T>(std::initializer_list<T> values) {
        return values.begin()[random() % values.size()];
    };
    // NAN is a float, so it is converted to double to let the list deduce a single type.
    const auto share = [&] { return among({0.0, 0.3, 1.0, -2.0, 1e300, 1e-300, double{NAN}}); };
    const auto fixed = [&] { return among({int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{512}, int64_t{INT32_MIN}}); };

    for (int trial = 0; trial < 150; ++trial) {
        ZelTuningInterface tuning = Tuning();
        tuning.slimming = {trial & 1, static_cast<uint8_t>(among({0, 1, 255})), share(), 0};
        tuning.eyeEnlargement = {share(), share()};
        tuning.smartColor.Video_Convergence_Alpha = tuning.smartLight.Video_Convergence_Alpha = share();
        tuning.smartLight.GammaValues.fill(static_cast<int32_t>(fixed()));
        tuning.smartLight.Gamma_CurveDiff = fixed();
        tuning.smartLight.Gamma_AlphaFace_Factor = fixed();
        tuning.smartLight.SampleLevel_Img_HiPrc = fixed();
        tuning.smoothingToning.Smoothing_Toning_Video_Convergence_Face_Weight = share();
        tuning.smoothingToning.Smoothing_Toning_Video_Convergence_Face_FrameDiscretization = among({-1, 0, 1});

        const Size size{among({2, 16, 120}), among({2, 90})};
        photo::Frame frame(size.width, size.height, ZEL_IMG_I420);
        // The shift comes before the mask, so the flags run through 0 to 3 and change every second
        // trial, while the lowest bit of the trial switches the slimming arithmetic. Trial 6, for
        // example, has flags 3 and a first slimming field of 0.
        Analysis analysis(trial >> 1 & 3, size, tuning);
        analysis.levels = {.slim = 255, .eenl = 255, .ecirc = 255, .noseslim = 255};
        analysis.settings.sl = analysis.settings.sc = 255;
        const auto number = [&] {
            const auto small = static_cast<int32_t>(random() % 50);
            // Two trials in three keep coordinates between 0 and 49. Every third one also mixes in
            // negative values and both coordinate limits, which would expose overflow in sums and
            // differences.
            return trial % 3 ? small : among({small, small, -small, kMaxFaceCoordinate, -kMaxFaceCoordinate});
        };
        const auto rect = [&] { return Rect{number(), number(), number(), number()}; };
        // Four frames go through the same engine, so that bad values kept from one frame can
        // affect the next.
        for (int i = 0; i < 4; ++i) {
            for (uint8_t& byte : frame.bytes()) byte = static_cast<uint8_t>(random());
            std::vector<CorrectionFace> faces(kMaxFaces);
            for (CorrectionFace& face : faces) {
                // Ids below 60 may repeat within a frame.
                face = {.id = static_cast<uint32_t>(random() % 60), .rect = rect(), .eyes = {rect(), rect()}};
                face.roll = static_cast<int32_t>(random());
                for (Point& point : face.points) point = {number(), number()};
            }
            const CorrectionParams params = analysis.WithIrises(frame, analysis.Run(frame, faces));
            ASSERT_TRUE(params.analysed);
            // Even NaN and infinite-looking tuning such as 1e300 must not reach the grid.
            for (const double x : params.gridX) ASSERT_TRUE(std::isfinite(x));
        }
    }
}

}  // namespace
}  // namespace zel::test
