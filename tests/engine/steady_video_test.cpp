// What a steady stream of video costs once the engine has seen a few frames.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "glsupport/driver_hooks.h"
#include "photo/engine.h"
#include "support/counting_allocator.h"
#include "support/portrait.h"

namespace zel {
namespace {

using photo::Frame;

constexpr uint8_t kLevel = 200;
constexpr int kWarmUpFrames = 6;
constexpr int kSteadyFrames = 6;

photo::Look EveryVideoEffect() {
    photo::Look look;
    look.face.sksm = look.face.skto = look.face.slim = look.face.noseslim = kLevel;
    look.face.eenl = look.face.ecirc = look.face.eenh = kLevel;
    look.global.sl = look.global.sc = kLevel;
    look.global.ctemp = 150;
    look.eff = 3;
    return look;
}

// A face that moves a little from frame to frame, with landmarks and classes, drawn by every pass.
TEST(SteadyVideo, CreatesNoGlObjectOrThreadAndNoBlockOfTheFramesSize) {
    std::vector<Frame> clip;
    for (int i = 0; i < 4; ++i) {
        // The face moves by 4 pixels across and 2 down per frame, up to 12 and 6.
        clip.emplace_back(test::Portrait{.size = {640, 480}, .scale = 2, .shift = {4 * i, 2 * i}}.Draw());
    }
    const Frame& first = clip.front();
    // One byte per pixel, 307200 here: a single request this large is taken as a copy of the
    // frame.
    const size_t lumaBytes = static_cast<size_t>(first.width()) * first.height();

    test::CountingAllocator allocator;
    for (const uint32_t flags : {photo::kVideo, uint32_t{ZEL_FLAG_VIDEO_LANDMARKS}}) {
        ZelEngineCtx* created = nullptr;
        ASSERT_EQ(engine::CreateEngine(allocator, {first.width(), first.height()}, first.format(), flags,
                                       photo::ShippedTuningXml().c_str(), &created),
                  ZEL_OK);
        photo::Engine engine(created);
        ASSERT_EQ(engine.Configure(EveryVideoEffect()), ZEL_OK);
        const auto play = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                // Process writes into the frame it is given, so each call gets a copy and the clip
                // stays unretouched. Both runs start again at the first frame.
                Frame frame = clip[i % clip.size()];
                ASSERT_EQ(engine.Process(frame), ZEL_OK);
            }
        };
        play(kWarmUpFrames);
        // Without a tracked face the face passes would have nothing to do, and the steady counts
        // would prove little.
        ASSERT_EQ(engine.Faces().size(), 1u);

        const int objects = test::GeneratedGlObjectCount();
        const int threads = test::CreatedThreadCount();
        // These two checks show that the hooks and the allocator do see the engine. If they saw
        // nothing, the comparisons below would pass emptily.
        ASSERT_GT(threads, 0) << "the engine's workers went unseen";
        ASSERT_GE(allocator.largestRequest(), lumaBytes) << "the frame's copies went unseen";
        // Forgets the warm-up's large requests, which would otherwise still be the maximum after
        // the steady run.
        allocator.ForgetLargest();
        play(kSteadyFrames);
        EXPECT_EQ(test::GeneratedGlObjectCount(), objects) << flags;
        EXPECT_EQ(test::CreatedThreadCount(), threads) << flags;
        EXPECT_LT(allocator.largestRequest(), lumaBytes) << flags;
        EXPECT_EQ(engine.Faces().size(), 1u);
    }
}

}  // namespace
}  // namespace zel
