// A long-lived thread that runs one posted procedure at a time.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <mutex>

#include "common/allocator.h"

namespace zel {

// One thread at a time may post and wait. Destroying the worker joins it.
class WorkerThread {
public:
    using Procedure = void (*)(void* argument);
    enum class Tracing { kSilent, kLogged };

    explicit WorkerThread(Tracing tracing = Tracing::kSilent) : tracing_(tracing) {}
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread() { static_cast<void>(Join()); }

    // ZEL_FAIL when the system has no thread to give. A stack size of 0 leaves the choice to the system.
    ZelStatus Start(size_t stackBytes = 0);

    // Posts a procedure, in place of one that has not begun. False, and nothing posted, while one is running.
    bool Run(Procedure procedure, void* argument);

    // Waits until the worker is idle and gives back the last argument posted, once; null if there is none.
    void* Wait();

    // Ends the thread. A running procedure finishes first; one that has not begun is never run.
    ZelStatus Join();

private:
    enum class State { kIdle, kRunning, kPosted };

    static void* MT2_main(void* worker);
    void Serve();
    bool AwaitProcedure(std::unique_lock<std::mutex>& lock);

    const Tracing tracing_;
    pthread_t thread_{};
    bool started_ = false;

    std::mutex mutex_;  // Guards all that follows.
    std::condition_variable startSignal_;
    std::condition_variable doneSignal_;
    State state_ = State::kIdle;
    bool stop_ = false;
    Procedure procedure_ = nullptr;
    void* argument_ = nullptr;
    unsigned long threadId_ = 0;  // The kernel's, for the log.
};

// A seam for the tests of thread exhaustion: while a gate is set, each Start asks it first and fails when it answers
// false, as when the system has no thread to give. Safe on any thread; null removes the gate. Not exported.
using ThreadStartGate = bool (*)();
void SetThreadStartGate(ThreadStartGate gate);

// The engine's workers: they live in its allocator's memory, check their arguments and log what they do.
using MT2_Thread = WorkerThread;

Result<Owned<MT2_Thread>> MT2_Init(Allocator& allocator);
void MT2_Run(MT2_Thread* thread, WorkerThread::Procedure procedure, void* argument);
void* MT2_Wait(MT2_Thread* thread);
ZelStatus MT2_Join(Owned<MT2_Thread> thread);

}  // namespace zel
