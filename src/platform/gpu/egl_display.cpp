#include "platform/egl_display.h"

#include <EGL/eglext.h>

namespace zel::platform {
namespace {

bool Initialize(EGLDisplay display) {
    return display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE;
}

EGLDisplay SurfacelessDisplay() {
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

EGLDisplay OpenEglDisplay() {
    if (EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY); Initialize(display)) return display;
    if (EGLDisplay display = SurfacelessDisplay(); Initialize(display)) return display;
    return EGL_NO_DISPLAY;
}

}  // namespace zel::platform
