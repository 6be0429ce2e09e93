// Owners of GL objects. Each is destroyed on the thread, and with the context current, that made it.
#pragma once

#include <utility>

#include "gl/gles.h"

namespace zel::gl {

// Owns one GL name; 0 is none.
template <typename Kind>
class Object {
public:
    Object() = default;
    explicit Object(GLuint name) : name_(name) {}
    Object(Object&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    Object& operator=(Object&& other) noexcept {
        Object taken(std::move(other));
        std::swap(name_, taken.name_);
        return *this;
    }
    ~Object() {
        if (name_ != 0) Kind::Delete(name_);
    }

    // A new name, without storage.
    static Object Generate() { return Object(Kind::Generate()); }

    GLuint name() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

private:
    GLuint name_ = 0;
};

template <void (*kGenerate)(GLsizei, GLuint*), void (*kDelete)(GLsizei, const GLuint*)>
struct GeneratedKind {
    static GLuint Generate() {
        GLuint name = 0;
        kGenerate(1, &name);
        return name;
    }
    static void Delete(GLuint name) { kDelete(1, &name); }
};

struct ProgramKind {
    static GLuint Generate() { return glCreateProgram(); }
    static void Delete(GLuint name) { glDeleteProgram(name); }
};

struct ShaderKind {
    static void Delete(GLuint name) { glDeleteShader(name); }
};

using Texture = Object<GeneratedKind<glGenTextures, glDeleteTextures>>;
using Framebuffer = Object<GeneratedKind<glGenFramebuffers, glDeleteFramebuffers>>;
using BufferObject = Object<GeneratedKind<glGenBuffers, glDeleteBuffers>>;
using Program = Object<ProgramKind>;
using Shader = Object<ShaderKind>;

}  // namespace zel::gl
