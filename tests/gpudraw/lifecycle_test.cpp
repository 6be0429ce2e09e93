// Creation, programs, sizes and refusals.
#include <bit>
#include <filesystem>

#include "draw_fixture.h"
#include "gpudraw/resources.h"

namespace zel::test {
namespace {

using photo::Frame;
using Lifecycle = DrawTest;

// Builds the programs once under each uniform limit and compares what GL reports for a linked
// program with its catalogue entry. A program may be left out under one limit, with name 0, so
// `made` gathers results over both rounds and is checked after the loop.
TEST_F(Lifecycle, TheCatalogueListsExactlyTheInputsOfEachProgram) {
    std::array<bool, gpudraw::kProgramCount> made{};
    for (const GLint vectors : {256, 4096}) {
        // Declared ahead of the manager, so the limit holds while the capabilities are queried and
        // the programs are built, and is destroyed after them.
        const ScopedGlLimit limit(GL_MAX_FRAGMENT_UNIFORM_VECTORS, vectors);
        gpudraw::ZelDrawShaderManager programs;
        ASSERT_EQ(programs.InitShaders(allocator_, {}, gl::QueryGlCapabilities(), cacheDirectory().c_str(), ""),
                  ZEL_OK);
        for (const gpudraw::CatalogueEntry& entry : gpudraw::ProgramCatalogue()) {
            const gpudraw::ZelDrawProgram& program = programs[entry.id];
            if (program.name == 0) continue;
            SCOPED_TRACE(static_cast<int>(entry.id));
            made[static_cast<int>(entry.id)] = true;

            GLint active = 0;
            glGetProgramiv(program.name, GL_ACTIVE_UNIFORMS, &active);
            const auto found = [](GLint location) { return location >= 0; };
            // The mask leaves out one uniform that each of these programs has: a mask with three
            // bits must go with four active uniforms. GL gives location -1 for an absent uniform,
            // so the next check requires that the stored locations add up to the same number.
            EXPECT_EQ(active, std::popcount(entry.uniforms) + 1);
            EXPECT_EQ(active, std::ranges::count_if(program.uniforms, found));
            EXPECT_EQ(entry.vertex.coordAttributes, std::ranges::count_if(program.coords, found));
        }
    }
    EXPECT_EQ(std::ranges::count(made, true), gpudraw::kProgramCount);
}

TEST_F(Lifecycle, CalibrationLeavesACacheFromWhichTheSamePictureIsDrawn) {
    if (!DriverGivesProgramBinaries()) GTEST_SKIP() << "the driver gives no program binaries";
    const Engine calibration = Create(kDrawCalibration | kDrawInputTexture);
    if (!DriverGivesProgramBinaries()) GTEST_SKIP() << "the driver gives no program binaries";
    EXPECT_TRUE(std::filesystem::exists(cacheDirectory() + "/zelglinfo.bin"));
    EXPECT_EQ(calibration->ops->setPreviewSize(calibration.get(), 64, 64), ZEL_INVALID_ARG);

    // The count runs on from earlier engines, so the checks look at differences. A rebuild must
    // compile although the calibration has just left a cache.
    int compiled = CompiledShaderCount();
    const Engine rebuilt = CreateFor(frame_, kDrawInputImage | kDrawStill | kDrawRebuildCache);
    EXPECT_GE(CompiledShaderCount() - compiled, 57);

    // Taken afresh after the rebuild. An unchanged count then means that this engine compiled no
    // shader and got its programs from the cache.
    compiled = CompiledShaderCount();
    const Engine cached = CreateFor(frame_, kDrawInputImage | kDrawStill);
    EXPECT_EQ(CompiledShaderCount(), compiled);
    EXPECT_EQ(Process(cached, frame_, Corrections().AllPasses()), Process(rebuilt, frame_, Corrections().AllPasses()));
}

TEST_F(Lifecycle, RefusesWhatItCannotDraw) {
    ZelDrawEngine* none = nullptr;
    EXPECT_EQ(ZelDrawEngineCreate(nullptr, nullptr, kDrawInputImage, 0, 0, &tuning_, &none), ZEL_INVALID_ARG);
    // This call has an allocator, so its flags are the reason for the refusal.
    EXPECT_EQ(ZelDrawEngineCreate(&allocator_, nullptr, 0x30000, 0, 0, &tuning_, &none), ZEL_INVALID_ARG);

    const Engine engine = CreateFor(frame_, kDrawInputImage | kDrawStill);
    const ZelDrawEngineOps& ops = *engine->ops;
    EXPECT_EQ(ops.setPreviewSize(engine.get(), 63, 480), ZEL_INVALID_ARG);
    EXPECT_EQ(ops.setOutputSize(engine.get(), 640, 1 << 20), ZEL_INVALID_ARG);
    EXPECT_EQ(ops.setImageFormat(engine.get(), ZEL_IMG_YUYV), ZEL_INVALID_ARG);

    const CorrectionParams params = Corrections().Tint();
    const auto process = [&](const ZelImage& image) { return ops.ProcessImage(engine.get(), &image, &params, 0, 0); };
    const Frame frame = frame_;
    EXPECT_EQ(process(frame.image()), ZEL_OK) << "a refused setting changes nothing";
    EXPECT_EQ(process(Frame(64, 64).image()), ZEL_INVALID_ARG);
    EXPECT_EQ(process(Frame(picture_, ZEL_IMG_GRAY).image()), ZEL_INVALID_ARG);
    EXPECT_EQ(process(Frame(picture_, ZEL_IMG_I420).image()), ZEL_INVALID_ARG);
    // A descriptor of its own: clearing a plane pointer here leaves the frame's bytes alone, and a
    // fresh descriptor is taken for the calls below.
    ZelImage image = frame.image();
    image.planes[1].data = nullptr;
    EXPECT_EQ(process(image), ZEL_INVALID_ARG);

    image = frame.image();
    // The engine was created for images, so the buffer call is refused. After the pause, the same
    // ProcessImage call that succeeded above is refused too.
    EXPECT_EQ(ops.ZelDrawProcessBuffer(engine.get(), &image, &params, 0, 0, 0), ZEL_NOT_SUPPORTED);
    EXPECT_EQ(ops.ZelDrawPause(engine.get()), ZEL_OK);
    EXPECT_EQ(process(image), ZEL_NOT_SUPPORTED);
    EXPECT_EQ(ops.ZelDrawPreProcess(engine.get(), &image), ZEL_NOT_SUPPORTED);
}

TEST_F(Lifecycle, SurvivesEachFailedAllocation) {
    Create(kDrawInputImage);  // With the cache, every later creation is quick.
    const Frame large(256, 192);
    const ZelImage image = large.image();
    const CorrectionParams params = Corrections().Slimming();
    // One whole life of an engine. ZEL_TRY leaves at the first failure, so the new engine goes
    // into its owner before anything else can fail; otherwise an early return would leak it.
    const auto run = [&]() -> ZelStatus {
        ZelDrawEngine* created = nullptr;
        ZEL_TRY(ZelDrawEngineCreate(&allocator_, nullptr, kDrawInputImage, 0, 0, &tuning_, &created));
        const Engine engine(created);
        ZEL_TRY(engine->ops->setPreviewSize(created, 128, 96));
        ZEL_TRY(engine->ops->setOutputSize(created, 128, 96));
        ZEL_TRY(engine->ops->setImageFormat(created, image.format));
        return engine->ops->ProcessImage(created, &image, &params, 0, 0);
    };
    // Fails request 0, then 1 and so on, until a run ends before reaching the chosen request. No
    // block may stay allocated after any run, but the status is checked only for the run in which
    // nothing failed.
    for (long request = 0;; ++request) {
        allocator_.FailAt(request);
        const ZelStatus status = run();
        ASSERT_EQ(allocator_.liveBlocks(), 0) << request;
        if (allocator_.hasFailed()) continue;
        EXPECT_EQ(status, ZEL_OK);
        break;
    }
}

TEST(DownscaleLevel, FollowsTheLongerSide) {
    const auto level = [](uint32_t flags, Size size) {
        return gpudraw::DownscaleLevel({flags}, size, Tuning().smoothingToning);
    };
    // The expected levels match the number of halvings that bring the longer side to 640 or less:
    // 641 needs one, 1920 needs two (960, 480). The exception is 16000, which would need five but
    // must give 4.
    EXPECT_EQ(level(kDrawStill, {640, 480}), 0);
    EXPECT_EQ(level(kDrawStill, {480, 641}), 1);
    EXPECT_EQ(level(kDrawStill, {16000, 100}), 4);
    EXPECT_EQ(level(0, {1280, 720}), 1);
    EXPECT_EQ(level(0, {1920, 1080}), 2);
    EXPECT_EQ(level(kDrawStillSmoothing, {3840, 2160}), 3);
}

}  // namespace
}  // namespace zel::test
