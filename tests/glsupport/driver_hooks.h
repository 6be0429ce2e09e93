// Lets a test watch and limit the GL driver. Linking this also keeps the sanitizers quiet about Mesa's own code.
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

// The textures, framebuffers, buffers, programs and shaders that the process has made and not yet deleted.
int LiveGlObjectCount();

}  // namespace zel::test
