// Lets a test watch and limit the GL driver, and count threads. Linking this also keeps the sanitizers quiet about
// Mesa's own code.
#pragma once

#include "gl/gles.h"

namespace zel::test {

// While it lives, glGetIntegerv reports `value` for `limit` on every thread: a smaller GPU. One at a time.
class ScopedGlLimit {
public:
    ScopedGlLimit(GLenum limit, GLint value);
    ScopedGlLimit(const ScopedGlLimit&) = delete;
    ScopedGlLimit& operator=(const ScopedGlLimit&) = delete;
    ~ScopedGlLimit();
};

// How often the process has called glCompileShader.
int CompiledShaderCount();

// How many textures, framebuffers and buffers the process has generated.
int GeneratedGlObjectCount();

// How many threads the process has started, the driver's and the library's alike.
int CreatedThreadCount();

// The textures, framebuffers, buffers, programs and shaders that the process has made and not yet deleted.
int LiveGlObjectCount();

}  // namespace zel::test
