// Long runs leave nothing behind: memory, threads, file descriptors and GL objects stay flat. They take minutes, so
// they run only when ZEL_LONG_RUN is set:
//
//     ZEL_LONG_RUN=1 build/release/tests/engine/engine_test --gtest_filter='LongRun.*'
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/engine.h"
#include "glsupport/driver_hooks.h"
#include "photo/engine.h"
#include "support/counting_allocator.h"
#include "support/portrait.h"

namespace zel {
namespace {

using photo::Frame;

const test::Portrait kSitter{.size = {320, 240}, .scale = 1.5};

struct Usage {
    long blocks;  // still allocated by the engine
    long residentKb;
    int threads;
    int descriptors;
    int glObjects;
};

int CountEntries(const char* directory) {
    int count = 0;
    if (DIR* listing = opendir(directory)) {
        while (const dirent* entry = readdir(listing)) count += entry->d_name[0] != '.';
        closedir(listing);
    }
    return count;
}

long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

Usage Measure(const test::CountingAllocator& allocator) {
    // The directory listing itself holds one descriptor.
    return {allocator.liveBlocks(), ResidentKb(), CountEntries("/proc/self/task"), CountEntries("/proc/self/fd") - 1,
            test::LiveGlObjectCount()};
}

void ExpectFlat(const Usage& before, const Usage& after, const char* what) {
    std::printf(
        "%s: blocks %ld -> %ld, resident %ld -> %ld kB, threads %d -> %d, descriptors %d -> %d, "
        "GL objects %d -> %d\n",
        what, before.blocks, after.blocks, before.residentKb, after.residentKb, before.threads, after.threads,
        before.descriptors, after.descriptors, before.glObjects, after.glObjects);
    EXPECT_EQ(after.blocks, before.blocks) << what;
    EXPECT_EQ(after.threads, before.threads) << what;
    EXPECT_EQ(after.descriptors, before.descriptors) << what;
    EXPECT_EQ(after.glObjects, before.glObjects) << what;
    EXPECT_LT(after.residentKb - before.residentKb, 16 * 1024) << what;  // the heap may keep some of what was freed
}

class LongRun : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("ZEL_LONG_RUN")) GTEST_SKIP() << "set ZEL_LONG_RUN to run it";
    }
};

ZelEngineCtx* CreateVideoEngine(Allocator& allocator) {
    ZelEngineCtx* engine = nullptr;
    EXPECT_EQ(engine::CreateEngine(allocator, kSitter.size, ZEL_IMG_NV21, ZEL_FLAG_VIDEO_LANDMARKS,
                                   photo::ShippedTuningXml().c_str(), &engine),
              ZEL_OK);
    return engine;
}

ZelStatus Configure(ZelEngineCtx* engine) {
    const FaceEffectConfig face{
        .kind = ZEL_FACE_CONFIG_GLOBAL, .sksm = 200, .slim = 150, .eenl = 150, .ecirc = 150, .lipsperf = 150};
    const ZelConfiguration configuration{
        .settings = {.sksm = 200, .sl = 150, .ctemp = 110}, .faceConfigCount = 1, .faceConfigs = &face};
    return engine->ops->SetConfiguration(engine, &configuration);
}

// Faces come for fifty frames and go for fifty; every request is checked. Each face that comes gets a new id and
// a landmark record, and the landmark detector keeps the work state of each of its twenty records once it has used
// it; after twenty faces nothing more may be kept.
constexpr int kWarmFrames = 2500;

TEST_F(LongRun, FiveThousandVideoFrames) {
    const Frame withFace(kSitter.Draw());
    const Frame empty(photo::Picture(kSitter.size.width, kSitter.size.height, {90, 110, 130}));
    test::CountingAllocator allocator;
    ZelEngineCtx* engine = CreateVideoEngine(allocator);
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(Configure(engine), ZEL_OK);
    std::vector<Frame> frames(2, withFace);  // a job reads its frame until the next request
    Usage warm{};
    int framesWithFaces = 0;
    for (int i = 0; i < 5000; ++i) {
        Frame& frame = frames[i % 2] = (i / 50) % 2 ? empty : withFace;
        const ZelImage image = frame.image();
        ASSERT_EQ(engine->ops->ProcessImage(engine, i, &image, nullptr, 0), ZEL_OK) << i;
        ZelFace faces[2];
        ZelFaceList list{2, 0, faces};
        ASSERT_EQ(engine->ops->GetFaces(engine, &list), ZEL_OK);
        framesWithFaces += list.count > 0;
        if (i == kWarmFrames - 1) warm = Measure(allocator);
    }
    ExpectFlat(warm, Measure(allocator), "frames 2500 to 5000");
    EXPECT_GT(framesWithFaces, 2000);
    EXPECT_LT(framesWithFaces, 3000);
    engine->ops->Destroy(engine);
}

TEST_F(LongRun, TwoHundredEnginesComeAndGo) {
    const Frame original(kSitter.Draw());
    test::CountingAllocator allocator;
    Usage warm{};
    for (int round = 0; round < 200; ++round) {
        ZelEngineCtx* engine = CreateVideoEngine(allocator);
        ASSERT_NE(engine, nullptr);
        ASSERT_EQ(Configure(engine), ZEL_OK);
        std::vector<Frame> frames(3, original);
        for (Frame& frame : frames) {
            const ZelImage image = frame.image();
            ASSERT_EQ(engine->ops->ProcessImage(engine, ZEL_NO_FRAME_ID, &image, nullptr, 0), ZEL_OK);
        }
        engine->ops->Destroy(engine);
        if (round == 9) warm = Measure(allocator);
    }
    ExpectFlat(warm, Measure(allocator), "rounds 10 to 200");
    EXPECT_EQ(allocator.liveBlocks(), 0);
}

}  // namespace
}  // namespace zel
