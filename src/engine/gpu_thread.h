// The thread that owns an engine's EGL context and its GPU drawing engine. Every GL call of the engine runs there.
#pragma once

#include <mutex>

#include "common/worker_thread.h"
#include "gl/context.h"
#include "gpudraw/gpudraw.h"

namespace zel::engine {

// The flags of ZelDrawEngineCreate for an engine with these flags.
uint32_t DrawEngineFlags(uint32_t createFlags);

// Each request waits until the thread has carried it out; those of several callers take turns.
class GpuThread {
public:
    explicit GpuThread(Allocator& allocator) : allocator_(allocator) {}
    ~GpuThread();

    // Starts the thread, and there makes the context and the drawing engine. With an empty size it stays paused.
    ZelStatus Start(uint32_t createFlags, const ZelTuningInterface& tuning, Size size, ZelImageFormat format);

    ZelStatus SetSizes(Size size, ZelImageFormat format);
    ZelStatus Pause();

    // Uploads the frame ahead of Process.
    ZelStatus PreProcess(const ZelImage& frame);
    ZelStatus Process(const ZelImage& frame, const CorrectionParams& params, uint32_t effect, uint8_t effectStrength);

    void SetShowFaceRectangles(int32_t showFaces, int32_t showEyes);

private:
    template <typename Work>
    ZelStatus Call(Work work);

    // These run on the thread.
    ZelStatus CreateOglCtx(uint32_t createFlags, const ZelTuningInterface& tuning);
    ZelStatus GpuSetSizesProc(Size size, ZelImageFormat format);
    ZelStatus GpuReleaseProc();

    Allocator& allocator_;
    std::mutex turn_;
    Owned<MT2_Thread> worker_;
    gl::OglCtx context_;
    Component<ZelDrawEngine> drawEngine_;
};

}  // namespace zel::engine
