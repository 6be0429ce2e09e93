// OpenGL ES 3.0 and EGL with their extensions, in the order in which their headers must be included.
#pragma once

// clang-format off
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
// clang-format on

namespace zel::gl {

// Looks up the extension function `name`; false when the driver lacks it.
template <typename Function>
bool LookUpEntryPoint(const char* name, Function& function) {
    function = reinterpret_cast<Function>(eglGetProcAddress(name));
    return function != nullptr;
}

// glGetString that gives an empty text, not null, on failure.
inline const char* GlString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace zel::gl
