// The EGL contexts that the library makes for itself. Each lives and dies on one thread.
#pragma once

#include "common/status.h"
#include "gl/gles.h"
#include "platform/native_window.h"

namespace zel::gl {

// Gives the calling thread an OpenGL ES context for as long as it lives.
class OglCtx {
public:
    OglCtx() = default;
    OglCtx(OglCtx&& other) noexcept { Swap(other); }
    OglCtx& operator=(OglCtx&& other) noexcept {
        Swap(other);
        return *this;
    }
    // A context made here is destroyed, and what was current before is current again.
    ~OglCtx();

    // Borrows the ES 2 or ES 3 context that is current, or else makes an ES 3 context on a 1 x 1 pbuffer current.
    // Logs why it failed, and "Can't create context".
    static Result<OglCtx> Create();

    // Makes an ES 3 context on `window` current, for an engine that found none. Logs why it failed (-1).
    static Result<OglCtx> CreateOnWindow(platform::NativeWindow* window);

    // False for a borrowed context, and for a default-constructed object.
    bool owns() const { return own_.context != EGL_NO_CONTEXT; }

    // Shows the frame on the window. Does nothing without one.
    [[nodiscard]] ZelStatus Present();

private:
    struct Binding {
        EGLDisplay display = EGL_NO_DISPLAY;
        EGLSurface drawSurface = EGL_NO_SURFACE;
        EGLSurface readSurface = EGL_NO_SURFACE;
        EGLContext context = EGL_NO_CONTEXT;
    };

    void Swap(OglCtx& other);
    ZelStatus Open();
    ZelStatus SaveForeignContext();
    ZelStatus MakeNewEglContext(EGLDisplay display);
    ZelStatus SetCurrentOglCtx();

    Binding own_;
    Binding saved_;
    EGLenum savedApi_ = EGL_OPENGL_ES_API;
    platform::NativeWindow* window_ = nullptr;
};

}  // namespace zel::gl
