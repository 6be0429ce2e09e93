// The three steps of drawing a still, with a CPU drawing library that fails on request and the real GPU.
#include "engine/drawing.h"

#include <gtest/gtest.h>

#include <vector>

#include "photo/frame.h"
#include "support/shipped_tuning.h"

namespace zel::engine {
namespace {

// Answers each call with the next status, and keeps the levels of the first face that each call was given. A call
// without faces only asks whether the frame is taken, and is taken.
struct FakeCpuDraw : CpuDrawEngine {
    explicit FakeCpuDraw(std::vector<ZelStatus> given) : CpuDrawEngine{&kOps}, answers(std::move(given)) {}

    static ZelStatus Draw(CpuDrawEngine* engine, CorrectionParams* params, const ZelImage*) {
        auto& self = *static_cast<FakeCpuDraw*>(engine);
        if (params->faces.empty()) return ZEL_OK;
        self.calls.push_back(params->levels[0]);
        return self.calls.size() <= self.answers.size() ? self.answers[self.calls.size() - 1] : ZEL_OK;
    }
    static constexpr CpuDrawOps kOps = {Draw, [](CpuDrawEngine*) {}};

    std::vector<ZelStatus> answers;
    std::vector<FaceEffectLevels> calls;
};

TEST(DrawStill, EveryStepRunsAndTheFirstFailureIsTheResult) {
    constexpr Size kSize{320, 240};
    constexpr uint32_t kSepia = 3;  // The GPU has work, whatever the levels.
    GpuThread gpu(MallocAllocator());
    ASSERT_EQ(gpu.Start(ZEL_FLAG_STILL, test::Tuning(), kSize, ZEL_IMG_NV21), ZEL_OK);
    const struct {
        const char* what;
        uint8_t spotrem;
        Size frameSize;
        std::vector<ZelStatus> cpuAnswers;
        ZelStatus result;
        size_t cpuCalls;
    } kCases[] = {
        {"all well", 1, kSize, {}, ZEL_OK, 2},
        {"spots fail", 1, kSize, {ZEL_FAIL}, ZEL_FAIL, 2},
        {"the GPU fails", 0, {256, 240}, {}, ZEL_INVALID_ARG, 1},
        {"the GPU and the last step fail", 0, {256, 240}, {ZEL_FMT_NOT_SUPPORTED}, ZEL_INVALID_ARG, 1},
        {"nothing for the CPU", 0, kSize, {ZEL_FAIL}, ZEL_OK, 0},
    };
    for (const auto& [what, spotrem, frameSize, cpuAnswers, result, cpuCalls] : kCases) {
        const photo::Frame frame(frameSize.width, frameSize.height);
        CorrectionParams params{.analysed = true, .needsCorrection = true};
        params.faces.push_back({.id = 4, .rect = {100, 60, 100, 100}});
        params.levels[0] = {.id = 4, .sksm = 9, .spotrem = spotrem, .tw = cpuCalls != 0 ? uint8_t{7} : uint8_t{0}};
        FakeCpuDraw cpu(cpuAnswers);
        EXPECT_EQ(DrawStillOnBoth(cpu, gpu, {frame.image(), params, kSepia, 255}), result) << what;
        ASSERT_EQ(cpu.calls.size(), cpuCalls) << what;
        for (const FaceEffectLevels& levels : cpu.calls) EXPECT_EQ(levels.sksm, 0) << "the GPU smooths; " << what;
        if (spotrem) {
            EXPECT_EQ(cpu.calls.front().spotrem, spotrem) << what;
        }
        if (cpuCalls != 0) {
            EXPECT_EQ(cpu.calls.back().tw, 7) << what;
        }
    }
}

}  // namespace
}  // namespace zel::engine
