// The window that an engine with a context of its own draws into. Here it is an off-screen one.
#pragma once

#include <EGL/egl.h>

#include <cstdint>

namespace zel::platform {

// Owned by the caller; outlives every surface made on it.
struct NativeWindow {
    int32_t width = 0;
    int32_t height = 0;
    // What the window shows: width x height RGBA pixels, top row first, rewritten at every swap. May be null.
    uint8_t* pixels = nullptr;
};

// The EGL_SURFACE_TYPE bit that a configuration needs for CreateWindowSurface.
EGLint WindowSurfaceType();

// Returns EGL_NO_SURFACE on failure. Released with eglDestroySurface.
EGLSurface CreateWindowSurface(EGLDisplay display, EGLConfig config, NativeWindow& window);

// Shows what was drawn on `surface`, which is current on this thread.
bool SwapWindowBuffers(EGLDisplay display, EGLSurface surface, NativeWindow& window);

}  // namespace zel::platform
