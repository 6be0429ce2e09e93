// The EGL display on which the library makes contexts of its own.
#pragma once

#include <EGL/egl.h>

namespace zel::platform {

// Returns the initialised default display or, on a machine without a window system, the surfaceless one;
// EGL_NO_DISPLAY when neither initialises. Callable from any thread.
//
// Nobody may terminate it: EGL hands the same display to the whole process and does not count its users, so
// eglTerminate would pull it from under other engines and under the caller.
EGLDisplay OpenEglDisplay();

}  // namespace zel::platform
