// A few threads that drain one list of jobs, first in, first out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <type_traits>

#include "common/allocator.h"
#include "cpudraw/imaging/draw_worker.h"

namespace zel::cpudraw {

// One thread submits every job and then runs them, as often as it likes. Destroying the pool joins its threads and
// drops the jobs that were never run.
class TaskPool {
public:
    // ZEL_INVALID_ARG for fewer than two threads; else it fails as DrawWorkerStart does.
    static Result<Owned<TaskPool>> Create(Allocator& allocator, int threadCount);

    explicit TaskPool(Allocator& allocator) : allocator_(allocator) {}
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;
    ~TaskPool();

    // Queues a copy of `work`, to be called without arguments. Jobs run side by side, so they write disjoint data.
    template <typename Work>
    ZelStatus Submit(const Work& work) {
        static_assert(std::is_trivially_destructible_v<Work>);
        struct JobOfWork : Job {
            Work work;
        };
        const auto run = [](const Job& job) { static_cast<const JobOfWork&>(job).work(); };
        ZEL_TRY_ASSIGN(Owned<JobOfWork> job, New<JobOfWork>(allocator_, JobOfWork{{run}, work}));
        Append(job.release());
        return ZEL_OK;
    }

    // Returns when the last job has finished.
    void RunAndWait();

    // Runs `work(firstRow, endRow)` for bands of `bandRows` rows that cover `rows`. On failure none is run.
    template <typename Work>
    ZelStatus RunBands(int32_t rows, int32_t bandRows, const Work& work) {
        for (int32_t first = 0; first < rows; first += bandRows) {
            const int32_t end = std::min(first + bandRows, rows);
            if (const ZelStatus status = Submit([&work, first, end] { work(first, end); }); status != ZEL_OK) {
                DropJobs();
                return status;
            }
        }
        RunAndWait();
        return ZEL_OK;
    }

private:
    struct Job {
        void (*run)(const Job& job);
        Job* next = nullptr;
    };

    static void Drain(void* pool);
    void Append(Job* job);
    Job* TakeJob();
    void DropJobs();

    Allocator& allocator_;
    Buffer<DrawWorker*> workers_;  // Owned.

    std::mutex mutex_;  // Guards the list.
    Job* first_ = nullptr;
    Job* last_ = nullptr;
};

}  // namespace zel::cpudraw
