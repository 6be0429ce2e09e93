// Threads that live for one piece of a stage's work.
#pragma once

#include <array>
#include <cstddef>

#include "common/allocator.h"
#include "common/worker_thread.h"

namespace zel::cpudraw {

// How many threads share the work on a whole frame.
inline constexpr int kDrawThreadCount = 8;

// The C library keeps stacks this small for the next threads, where it would unmap ones of its default size.
inline constexpr size_t kDrawStackBytes = 1 << 20;

using DrawWorker = WorkerThread;

// ZEL_NO_SYSTEM_RESOURCES without memory, ZEL_FAIL without a thread. Its owner joins it.
inline Result<Owned<DrawWorker>> DrawWorkerStart(Allocator& allocator) {
    ZEL_TRY_ASSIGN(Owned<DrawWorker> worker, New<DrawWorker>(allocator));
    ZEL_TRY(worker->Start(kDrawStackBytes));
    return worker;
}

// Calls `work(index)` on each of kCount new workers at once, joins them, and gives the first status other than ZEL_OK.
// No work is done unless all of them start.
template <int kCount, typename Work>
ZelStatus RunOnDrawWorkers(Allocator& allocator, const Work& work) {
    struct Share {
        const Work* work = nullptr;
        int index = 0;
        ZelStatus status = ZEL_OK;
        Owned<DrawWorker> worker;

        static void Run(void* argument) {
            Share& share = *static_cast<Share*>(argument);
            share.status = (*share.work)(share.index);
        }
    };

    std::array<Share, kCount> shares;
    for (int index = 0; index < kCount; ++index) {
        ZEL_TRY_ASSIGN(Owned<DrawWorker> worker, DrawWorkerStart(allocator));
        shares[index] = {&work, index, ZEL_OK, std::move(worker)};
    }
    for (Share& share : shares) share.worker->Run(Share::Run, &share);
    for (Share& share : shares) share.worker->Wait();
    for (Share& share : shares) {
        ZEL_TRY(share.worker->Join());
        ZEL_TRY(share.status);
    }
    return ZEL_OK;
}

}  // namespace zel::cpudraw
