/*
 * Calibrates into a temporary directory, then creates a video and a still engine whose tuning
 * names that directory, and calibrates once more. The shader count taken after the first
 * calibration must not rise, so the later steps have to manage without compiling.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "glsupport/gl_test.h"
#include "photo/engine.h"
#include "support/shipped_tuning.h"
#include "support/temporary_directory.h"

namespace zel {
namespace {

TEST(Calibration, LeavesNothingForAnEngineToCompile) {
    if (!test::DriverGivesProgramBinaries()) GTEST_SKIP() << "the driver gives no program binaries";
    const test::TemporaryDirectory directory;
    ASSERT_EQ(ZelDoCalibration(directory.path().c_str()), ZEL_OK);
    if (!test::DriverGivesProgramBinaries()) GTEST_SKIP() << "the driver gives no program binaries";
    for (const char* name : {"zelglinfo.bin", "qzglinfo.bin", "color_filters_glinfo.bin"}) {
        EXPECT_TRUE(std::filesystem::exists(directory.path() / name)) << name;
    }
    const int compiled = test::CompiledShaderCount();
    // If the count stayed at zero, the comparison at the end would hold without proving anything.
    ASSERT_GT(compiled, 0);

    const std::string tuning = test::WithKey(test::TuningXml(), "Bin_File_Saving_Path", directory.path().string());
    const photo::Engine video(640, 480, ZEL_IMG_NV21, photo::kVideo, tuning);
    const photo::Engine still(640, 480, ZEL_IMG_NV21, ZEL_FLAG_STILL, tuning);
    EXPECT_EQ(ZelDoCalibration(directory.path().c_str()), ZEL_OK);
    EXPECT_EQ(test::CompiledShaderCount(), compiled);
}

}  // namespace
}  // namespace zel
