/*
 * Lets several workers empty one linked list of jobs. RunAndWait gives each worker the same Drain
 * loop, which takes jobs under the mutex but runs them outside it, and ends when the list is
 * empty. Jobs must therefore be queued before the run starts.
 */
#include "cpudraw/imaging/task_pool.h"

namespace zel::cpudraw {

Result<Owned<TaskPool>> TaskPool::Create(Allocator& allocator, int threadCount) {
    if (threadCount < 2) return ZEL_INVALID_ARG;
    ZEL_TRY_ASSIGN(Owned<TaskPool> pool, New<TaskPool>(allocator, allocator));
    ZEL_TRY_ASSIGN(pool->workers_, Buffer<DrawWorker*>::CreateZeroed(allocator, threadCount));
    for (DrawWorker*& slot : pool->workers_) {
        ZEL_TRY_ASSIGN(Owned<DrawWorker> worker, DrawWorkerStart(allocator));
        slot = worker.release();
    }
    return pool;
}

TaskPool::~TaskPool() {
    // The workers go first, so none can still be taking jobs while the list is dropped.
    for (DrawWorker* worker : workers_) Delete(allocator_, worker);
    DropJobs();
}

void TaskPool::RunAndWait() {
    // All are started before the first wait; otherwise they would run in turn.
    for (DrawWorker* worker : workers_) worker->Run(Drain, this);
    for (DrawWorker* worker : workers_) worker->Wait();
}

void TaskPool::Drain(void* pool) {
    TaskPool& self = *static_cast<TaskPool*>(pool);
    while (Job* job = self.TakeJob()) {
        job->run(*job);
        self.allocator_.Free(job);
    }
}

void TaskPool::Append(Job* job) {
    const std::lock_guard lock(mutex_);
    (first_ ? last_->next : first_) = job;
    last_ = job;
}

// `last_` may go stale here, since Append reads it only while `first_` is set.
TaskPool::Job* TaskPool::TakeJob() {
    const std::lock_guard lock(mutex_);
    return first_ ? std::exchange(first_, first_->next) : nullptr;
}

void TaskPool::DropJobs() {
    while (Job* job = TakeJob()) allocator_.Free(job);
}

}  // namespace zel::cpudraw
