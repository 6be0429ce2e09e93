// A frame's work for the detection or the beautification worker, and the worker that holds it.
#pragma once

#include "common/worker_thread.h"
#include "engine/face_list.h"
#include "engine/landmark_step.h"
#include "engine/settings.h"

namespace zel::engine {

class Engine;

// It owns all that it reads, but for the detection image and, in a still, the frame.
struct ZelJob {
    Engine* engine = nullptr;
    ZelImage frame{};
    int32_t angle = 0;  // Mapped.
    GivenFaces given;
    Settings settings;  // As they were at the request, so that no result depends on when the worker starts.
    LandmarkImage landmarkImage;

    ZelStatus status = ZEL_OK;
    Faces faces;              // In the frame's pixels.
    CorrectionParams params;  // At the processing size.
};

// A worker with at most one job in flight.
class JobWorker {
public:
    ZelStatus Start(Allocator& allocator) {
        ZEL_TRY_ASSIGN(thread_, MT2_Init(allocator));
        return ZEL_OK;
    }
    ZelStatus Join() { return MT2_Join(std::move(thread_)); }
    bool started() const { return thread_ != nullptr; }

    // The previous job must have been collected.
    void Post(WorkerThread::Procedure procedure, Owned<ZelJob> job) {
        assert(!job_);
        job_ = std::move(job);
        MT2_Run(thread_.get(), procedure, job_.get());
    }

    // Returns once the job is done, and keeps it. Unlike the rest, this is safe on any thread.
    void AwaitIdle() { MT2_Wait(thread_.get()); }

    // The last job posted, once it is done; null if it has been collected.
    Owned<ZelJob> Collect() {
        AwaitIdle();
        return std::move(job_);
    }

private:
    Owned<ZelJob> job_;
    Owned<MT2_Thread> thread_;
};

}  // namespace zel::engine
