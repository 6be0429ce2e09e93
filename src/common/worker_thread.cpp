/*
 * Hands procedures to a long-lived thread through one mutex-guarded state. Run moves it to posted,
 * Serve takes it to running and back to idle, and Wait sleeps until it is idle. Join raises a stop
 * flag that the thread obeys between procedures. The MT2_ functions put allocation, argument
 * checks and logging around the same class.
 */
#include "common/worker_thread.h"

#include <sched.h>
#include <unistd.h>

#include <atomic>

#include "common/log.h"

#define ZEL_TRACE(...)                                           \
    do {                                                         \
        if (tracing_ == Tracing::kLogged) ZEL_LOGV(__VA_ARGS__); \
    } while (false)

namespace zel {
namespace {

std::atomic<ThreadStartGate> threadStartGate = nullptr;

bool MayStart() {
    // One load serves both the test and the call, so a gate removed in between cannot be called as
    // null.
    const ThreadStartGate gate = threadStartGate.load();
    return gate == nullptr || gate();
}

}  // namespace

void SetThreadStartGate(ThreadStartGate gate) {
    threadStartGate.store(gate);
}

ZelStatus WorkerThread::Start(size_t stackBytes) {
    assert(!started_);
    if (!MayStart()) return ZEL_FAIL;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return ZEL_FAIL;
    if (stackBytes != 0) pthread_attr_setstacksize(&attributes, stackBytes);  // If it is refused, the default holds.
    // The thread keeps this pointer, so the worker must stay at its address until Join. started_
    // records whether there is a thread to join.
    started_ = pthread_create(&thread_, &attributes, MT2_main, this) == 0;
    pthread_attr_destroy(&attributes);
    return started_ ? ZEL_OK : ZEL_FAIL;
}

bool WorkerThread::Run(Procedure procedure, void* argument) {
    const std::lock_guard lock(mutex_);
    if (state_ == State::kRunning) {
        if (tracing_ == Tracing::kLogged) {
            ZEL_LOGE("%s: Thread #%lu is already running another procedure", "MT2_Run", threadId_);
        }
        return false;
    }
    // Procedure, argument and state change under one lock, so the worker cannot pair a procedure
    // with another's argument.
    procedure_ = procedure;
    argument_ = argument;
    state_ = State::kPosted;
    ZEL_TRACE("%s: Thread #%lu is signaled to start running", "MT2_Run", threadId_);
    startSignal_.notify_one();
    return true;
}

void* WorkerThread::Wait() {
    std::unique_lock lock(mutex_);
    if (state_ == State::kIdle) {
        ZEL_TRACE("%s: The procedure is completed on thread #%lu", "MT2_Wait", threadId_);
    } else {
        ZEL_TRACE("%s: Waiting for the procedure to finish on thread #%lu", "MT2_Wait", threadId_);
        // A posted procedure counts as busy too, so a Wait straight after Run does not return
        // before the worker has woken.
        doneSignal_.wait(lock, [this] { return state_ == State::kIdle; });
    }
    return std::exchange(argument_, nullptr);
}

ZelStatus WorkerThread::Join() {
    // Clearing the flag here lets the destructor call Join again after an explicit one, and makes
    // it harmless on a worker that never started.
    if (!std::exchange(started_, false)) return ZEL_OK;
    {
        // The lock must be gone before pthread_join: the worker needs the mutex to see stop_ and
        // leave, so holding it would deadlock.
        const std::lock_guard lock(mutex_);
        stop_ = true;
        ZEL_TRACE("%s: Thread #%lu is signaled to stop running", "MT2_Join", threadId_);
        startSignal_.notify_one();
    }
    return pthread_join(thread_, nullptr) == 0 ? ZEL_OK : ZEL_FAIL;
}

// False when the thread is to end.
bool WorkerThread::AwaitProcedure(std::unique_lock<std::mutex>& lock) {
    // A stop raised while a procedure ran found nobody waiting on the signal, so the flag is read
    // before any wait. Coming ahead of the state test, it also drops a procedure that was posted
    // but not begun.
    if (stop_) {
        ZEL_TRACE("%s: Thread #%lu exiting from thread function (1)", "MT2_main", threadId_);
        return false;
    }
    // Testing the state before waiting catches a post made before the thread got here, whose
    // signal is already lost. The loop also absorbs spurious wake-ups.
    while (state_ != State::kPosted) {
        ZEL_TRACE("%s: Thread #%lu waiting to start processing", "MT2_main", threadId_);
        startSignal_.wait(lock);
        if (stop_) {
            ZEL_TRACE("%s: Thread #%lu exiting from thread function (2)", "MT2_main", threadId_);
            return false;
        }
    }
    return true;
}

void WorkerThread::Serve() {
    std::unique_lock lock(mutex_);
    threadId_ = static_cast<unsigned long>(gettid());
    ZEL_TRACE("%s: Thread #%lu started the execution.", "MT2_main", threadId_);
    while (AwaitProcedure(lock)) {
        state_ = State::kRunning;
        ZEL_TRACE("%s: Processing data on thread #%lu (0x%lx), CPU #%d", "MT2_main", threadId_, threadId_,
                  sched_getcpu());
        const Procedure procedure = procedure_;
        void* const argument = argument_;
        // The procedure runs unlocked so that Run can refuse at once and Join can raise stop_
        // meanwhile.
        lock.unlock();
        procedure(argument);
        lock.lock();
        state_ = State::kIdle;
        ZEL_TRACE("%s: Thread #%lu signaling execution completed", "MT2_main", threadId_);
        doneSignal_.notify_all();
    }
}

void* WorkerThread::MT2_main(void* worker) {
    static_cast<WorkerThread*>(worker)->Serve();
    return nullptr;
}

Result<Owned<MT2_Thread>> MT2_Init(Allocator& allocator) {
    Result<Owned<MT2_Thread>> thread = New<MT2_Thread>(allocator, WorkerThread::Tracing::kLogged);
    if (!thread.ok()) {
        ZEL_LOGE("%s: failed to allocate resources for the thread", __func__);
        return thread;
    }
    if (const ZelStatus status = (*thread)->Start(); status != ZEL_OK) {
        ZEL_LOGE("%s: failed to create and start the thread.", __func__);
        return status;
    }
    ZEL_LOGV("%s: created and started the thread.", __func__);
    return thread;
}

void MT2_Run(MT2_Thread* thread, WorkerThread::Procedure procedure, void* argument) {
    // A null argument is refused here; coming back from Wait, it would look the same as nothing
    // posted.
    if (!thread || !argument) {
        ZEL_LOGE("%s: Invalid parameters", __func__);
        return;
    }
    thread->Run(procedure, argument);
}

void* MT2_Wait(MT2_Thread* thread) {
    return thread ? thread->Wait() : nullptr;
}

ZelStatus MT2_Join(Owned<MT2_Thread> thread) {
    if (!thread) {
        ZEL_LOGE("%s: Invalid parameters.", __func__);
        return ZEL_INVALID_ARG;
    }
    return thread->Join();
}

}  // namespace zel
