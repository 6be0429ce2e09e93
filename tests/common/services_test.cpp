/*
 * Exercises the status names, the log's level switch and the worker thread. The log level comes
 * from environment variables that are set before each capture and cleared after it. The worker
 * tests hand over one procedure at a time and collect its argument with a wait, which is also what
 * makes it correct to read the results afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <semaphore>

#include "common/log.h"
#include "common/worker_thread.h"
#include "support/counting_allocator.h"

namespace zel {
namespace {

TEST(Status, CodesWithoutANamePrintAsNumbers) {
    EXPECT_STREQ(GetStatusName(98).c_str(), "cancelled");
    EXPECT_STREQ(GetStatusName(-7).c_str(), "fmt not supported");
    EXPECT_STREQ(GetStatusName(INT32_MIN).c_str(), "-2147483648");
    EXPECT_STREQ(GetDetectorStatusName(-5).c_str(), "not found");
    // -7 has a name among the general codes but none among the detector's, so the two lookups must
    // stay apart.
    EXPECT_STREQ(GetDetectorStatusName(-7).c_str(), "-7");
}

std::string LinesPrintedWith(const char* variable, const char* level) {
    // The level changes between calls within one process, so the log can't keep the first one it
    // read.
    setenv(variable, level, 1);
    testing::internal::CaptureStderr();
    ZEL_LOGV("verbose");
    ZEL_LOGD("debug");
    ZEL_LOGI("info %d", 1);
    ZEL_LOGE("error\n");
    unsetenv(variable);
    return testing::internal::GetCapturedStderr();
}

TEST(Log, ThePropertyGatesEachLine) {
    EXPECT_EQ(LinesPrintedWith("log.tag.ZEL", "INFO"), "I/ZEL: info 1\nE/ZEL: error\n");
    EXPECT_EQ(LinesPrintedWith("LOG_TAG_ZEL", "ERROR"), "E/ZEL: error\n");
    EXPECT_EQ(LinesPrintedWith("LOG_TAG_ZEL", "ASSERT"), "");
    EXPECT_EQ(LinesPrintedWith("LOG_TAG_ZEL", "loud"), "");
}

TEST(WorkerThread, HandsEachArgumentBackOnce) {
    test::CountingAllocator allocator;
    Result<Owned<MT2_Thread>> worker = MT2_Init(allocator);
    ASSERT_TRUE(worker.ok());
    int runs = 0;
    for (int i = 0; i < 200; ++i) {
        // The previous round's argument has already been handed back, so a wait with nothing
        // running gives null.
        EXPECT_EQ(MT2_Wait(worker->get()), nullptr);
        MT2_Run(
            worker->get(), [](void* counter) { ++*static_cast<int*>(counter); }, &runs);
        EXPECT_EQ(MT2_Wait(worker->get()), &runs);
    }
    EXPECT_EQ(runs, 200);
    EXPECT_EQ(MT2_Join(std::move(*worker)), ZEL_OK);
}

TEST(WorkerThread, RefusesASecondProcedureWhileOneRuns) {
    struct Gate {
        std::binary_semaphore entered{0}, released{0};
    } gate;
    WorkerThread worker;
    ASSERT_EQ(worker.Start(), ZEL_OK);
    const auto waitAtGate = [](void* argument) {
        static_cast<Gate*>(argument)->entered.release();
        static_cast<Gate*>(argument)->released.acquire();
    };
    ASSERT_TRUE(worker.Run(waitAtGate, &gate));
    // Waiting until the procedure has entered makes the refusal below certain instead of a matter
    // of timing.
    gate.entered.acquire();
    EXPECT_FALSE(worker.Run(waitAtGate, nullptr));
    // The gate must open before the wait, or the procedure would never finish.
    gate.released.release();
    EXPECT_EQ(worker.Wait(), &gate);
}

}  // namespace
}  // namespace zel
