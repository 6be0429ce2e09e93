#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "gl/context.h"

#include "glsupport/driver_hooks.h"
#include "photo/engine.h"
#include "support/shipped_tuning.h"
#include "support/temporary_directory.h"

namespace zel {
namespace {

// Softpipe, which the ARMv7 tests run on, offers no program binaries, and so no cache can be written.
bool DriverGivesProgramBinaries() {
    GLint formats = 0;
    std::thread([&formats] {
        const Result<gl::OglCtx> context = gl::OglCtx::Create();
        if (context.ok()) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    }).join();
    return formats > 0;
}

TEST(Calibration, LeavesNothingForAnEngineToCompile) {
    const test::TemporaryDirectory directory;
    ASSERT_EQ(ZelDoCalibration(directory.path().c_str()), ZEL_OK);
    if (!DriverGivesProgramBinaries()) GTEST_SKIP() << "the driver gives no program binaries";
    for (const char* name : {"zelglinfo.bin", "qzglinfo.bin", "color_filters_glinfo.bin"}) {
        EXPECT_TRUE(std::filesystem::exists(directory.path() / name)) << name;
    }
    const int compiled = test::CompiledShaderCount();
    ASSERT_GT(compiled, 0);

    const std::string tuning = test::WithKey(test::TuningXml(), "Bin_File_Saving_Path", directory.path().string());
    const photo::Engine video(640, 480, ZEL_IMG_NV21, photo::kVideo, tuning);
    const photo::Engine still(640, 480, ZEL_IMG_NV21, ZEL_FLAG_STILL, tuning);
    EXPECT_EQ(ZelDoCalibration(directory.path().c_str()), ZEL_OK);
    EXPECT_EQ(test::CompiledShaderCount(), compiled);
}

}  // namespace
}  // namespace zel
