// EGL fences: a mark in the GPU's work that the CPU can wait for.
#pragma once

#include "common/status.h"
#include "gl/gles.h"

namespace zel::gl {

// The display and the entry points that fences need.
struct FenceApi {
    // For the current display. Logs what is missing (-1).
    static Result<FenceApi> Load();

    EGLDisplay display = EGL_NO_DISPLAY;
    PFNEGLCREATESYNCKHRPROC createSync = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroySync = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC clientWaitSync = nullptr;
    PFNEGLGETSYNCATTRIBKHRPROC getSyncAttrib = nullptr;
};

class Fence {
public:
    Fence() = default;
    Fence(Fence&& other) noexcept;
    Fence& operator=(Fence&& other) noexcept;
    ~Fence() { Reset(); }

    // A fence behind all GL commands issued so far. A failure is logged and gives an empty fence.
    static Fence Insert(const FenceApi& api);

    // Blocks until the GPU has passed the fence and tells whether it has; an empty fence gives false.
    // The fence is empty afterwards, whatever the outcome.
    [[nodiscard]] bool Wait();

    void Reset();
    explicit operator bool() const { return sync_ != EGL_NO_SYNC_KHR; }

private:
    FenceApi api_;
    EGLSyncKHR sync_ = EGL_NO_SYNC_KHR;
};

}  // namespace zel::gl
