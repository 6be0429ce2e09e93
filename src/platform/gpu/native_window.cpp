// An off-screen window: a pbuffer whose picture is copied out at every swap.
#include "platform/native_window.h"

#include <GLES3/gl3.h>

#include <cstddef>

#include "platform/pixel_store.h"

namespace zel::platform {
namespace {

void CopyOutPicture(NativeWindow& window) {
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);

    // GL counts rows from the bottom of a window.
    const ScopedPixelStore store(ScopedPixelStore::kPack);
    const size_t rowBytes = static_cast<size_t>(window.width) * 4;
    for (int y = 0; y < window.height; ++y) {
        glReadPixels(0, window.height - 1 - y, window.width, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     window.pixels + y * rowBytes);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
}

}  // namespace

EGLint WindowSurfaceType() {
    return EGL_PBUFFER_BIT;
}

EGLSurface CreateWindowSurface(EGLDisplay display, EGLConfig config, NativeWindow& window) {
    if (window.width < 1 || window.height < 1) return EGL_NO_SURFACE;
    const EGLint attributes[] = {EGL_WIDTH, window.width, EGL_HEIGHT, window.height, EGL_NONE};
    return eglCreatePbufferSurface(display, config, attributes);
}

bool SwapWindowBuffers(EGLDisplay display, EGLSurface surface, NativeWindow& window) {
    if (window.pixels != nullptr) CopyOutPicture(window);
    return eglSwapBuffers(display, surface) == EGL_TRUE;
}

}  // namespace zel::platform
