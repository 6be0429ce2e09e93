/*
 * Lets the CPU wait until the GPU has finished the commands issued before a given point.
 * FenceApi::Load gathers the display and the entry points, and Insert copies them into each fence,
 * which can then wait and clean up without looking them up again. Insert calls through those
 * pointers unchecked, so it needs a FenceApi that Load has returned. A fence owns its sync object
 * until it is waited for, reset, moved from or destroyed.
 */
#include "gl/fence.h"

#include <iterator>
#include <utility>

#include "common/log.h"

namespace zel::gl {
namespace {

// From EGL_SUCCESS on.
constexpr const char* kEglErrorDescriptions[] = {
    "the last function succeeded without error",
    "EGL is not initialized, or could not be initialized, for the specified display",
    "EGL cannot access a requested resource",
    "EGL failed to allocate resources for the requested operation",
    "an unrecognized attribute or attribute value was passed in an attribute list",
    "an EGLConfig argument does not name a valid EGLConfig",
    "an EGLContext argument does not name a valid EGLContext",
    "the current surface of the calling thread is no longer valid",
    "an EGLDisplay argument does not name a valid EGLDisplay",
    "arguments are inconsistent",
    "an EGLNativePixmapType argument does not refer to a valid native pixmap",
    "an EGLNativeWindowType argument does not refer to a valid native window",
    "one or more argument values are invalid",
    "an EGLSurface argument does not name a valid surface configured for rendering",
    "a power management event has occurred",
};

void LogFenceError(const char* call) {
    // eglGetError resets the error as it reads it, so the code is read once and kept. For 0x300C
    // the index is 0x300C - 0x3000 = 12, the entry about invalid argument values.
    const auto error = static_cast<unsigned>(eglGetError());
    const unsigned index = error - EGL_SUCCESS;
    ZEL_LOGE(
        "EGL FENCE: error: %s %#x (%s)", call, error,
        index < std::size(kEglErrorDescriptions) ? kEglErrorDescriptions[index] : CodeName(int64_t{error}).c_str());
}

}  // namespace

Result<FenceApi> FenceApi::Load() {
    // The lookups go on after a miss, so that one call logs every missing name.
    bool complete = true;
    const auto find = [&complete](const char* name, auto& function) {
        if (LookUpEntryPoint(name, function)) return;
        ZEL_LOGE("Could not find the entry point of %s", name);
        complete = false;
    };
    FenceApi api;
    find("eglCreateSyncKHR", api.createSync);
    find("eglDestroySyncKHR", api.destroySync);
    find("eglClientWaitSyncKHR", api.clientWaitSync);
    find("eglGetSyncAttribKHR", api.getSyncAttrib);
    if (!complete) return ZEL_FAIL;

    api.display = eglGetCurrentDisplay();
    if (api.display == EGL_NO_DISPLAY) {
        ZEL_LOGE("There's no initialized display ot there's no valid active context.");
        return ZEL_FAIL;
    }
    return api;
}

Fence::Fence(Fence&& other) noexcept : api_(other.api_), sync_(std::exchange(other.sync_, EGL_NO_SYNC_KHR)) {}

Fence& Fence::operator=(Fence&& other) noexcept {
    // The sync object held before ends up in `taken` and is destroyed on return. Moving a fence to
    // itself leaves it as it was.
    Fence taken(std::move(other));
    std::swap(api_, taken.api_);
    std::swap(sync_, taken.sync_);
    return *this;
}

Fence Fence::Insert(const FenceApi& api) {
    Fence fence;
    fence.api_ = api;
    fence.sync_ = api.createSync(api.display, EGL_SYNC_FENCE_KHR, nullptr);
    if (!fence) LogFenceError("CreateSync");
    return fence;
}

bool Fence::Wait() {
    if (!*this) return false;
    EGLint state = EGL_UNSIGNALED_KHR;
    // Without the flush bit, a fence command still queued on the client side might never reach the
    // GPU, and this wait has no timeout. If the call fails, `state` stays unsignaled and the
    // result is false.
    if (api_.clientWaitSync(api_.display, sync_, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR) == EGL_FALSE) {
        LogFenceError("ClientWaitSync");
    } else {
        api_.getSyncAttrib(api_.display, sync_, EGL_SYNC_STATUS_KHR, &state);
    }
    Reset();
    return state == EGL_SIGNALED_KHR;
}

void Fence::Reset() {
    // sync_ is emptied as its value is handed over, so a second Reset does nothing.
    if (*this) api_.destroySync(api_.display, std::exchange(sync_, EGL_NO_SYNC_KHR));
}

}  // namespace zel::gl
