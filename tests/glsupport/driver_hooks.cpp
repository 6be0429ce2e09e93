// Stands between a test program and the driver. A definition in the program wins over the driver's, also for the
// calls of the shared library; each one here passes the call on.
#include "glsupport/driver_hooks.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

namespace {

std::atomic<GLenum> loweredLimit = GL_NONE;
std::atomic<GLint> loweredValue = 0;
std::atomic<int> compiledShaders = 0;
std::atomic<int> generatedObjects = 0;
std::atomic<int> createdThreads = 0;
std::atomic<int> liveObjects = 0;  // textures, framebuffers, buffers, programs and shaders

template <typename Function>
Function* DriverFunction(const char* name) {
    return reinterpret_cast<Function*>(eglGetProcAddress(name));
}

void CountAndGenerate(const char* function, GLsizei count, GLuint* names) {
    generatedObjects += count;
    liveObjects += count;
    DriverFunction<decltype(glGenTextures)>(function)(count, names);
}

// Name 0 stands for none.
void CountAndDelete(const char* function, GLsizei count, const GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) liveObjects -= names[i] != 0;
    DriverFunction<decltype(glDeleteTextures)>(function)(count, names);
}

}  // namespace

#pragma GCC visibility push(default)
extern "C" {

void glGetIntegerv(GLenum name, GLint* values) {
    static auto* const driver = DriverFunction<decltype(glGetIntegerv)>("glGetIntegerv");
    driver(name, values);
    if (name == loweredLimit) *values = loweredValue;
}

void glCompileShader(GLuint shader) {
    static auto* const driver = DriverFunction<decltype(glCompileShader)>("glCompileShader");
    ++compiledShaders;
    driver(shader);
}

void glGenTextures(GLsizei count, GLuint* names) {
    CountAndGenerate("glGenTextures", count, names);
}

void glGenFramebuffers(GLsizei count, GLuint* names) {
    CountAndGenerate("glGenFramebuffers", count, names);
}

void glGenBuffers(GLsizei count, GLuint* names) {
    CountAndGenerate("glGenBuffers", count, names);
}

// The next definition is the C library's, or a sanitizer's that passes the call on in turn.
int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) noexcept {
    using Create = int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static auto* const next = reinterpret_cast<Create*>(dlsym(RTLD_NEXT, "pthread_create"));
    ++createdThreads;
    return next(thread, attributes, start, argument);
}

void glDeleteTextures(GLsizei count, const GLuint* names) {
    CountAndDelete("glDeleteTextures", count, names);
}

void glDeleteFramebuffers(GLsizei count, const GLuint* names) {
    CountAndDelete("glDeleteFramebuffers", count, names);
}

void glDeleteBuffers(GLsizei count, const GLuint* names) {
    CountAndDelete("glDeleteBuffers", count, names);
}

GLuint glCreateProgram() {
    static auto* const driver = DriverFunction<decltype(glCreateProgram)>("glCreateProgram");
    const GLuint program = driver();
    liveObjects += program != 0;
    return program;
}

void glDeleteProgram(GLuint program) {
    static auto* const driver = DriverFunction<decltype(glDeleteProgram)>("glDeleteProgram");
    liveObjects -= program != 0;
    driver(program);
}

GLuint glCreateShader(GLenum type) {
    static auto* const driver = DriverFunction<decltype(glCreateShader)>("glCreateShader");
    const GLuint shader = driver(type);
    liveObjects += shader != 0;
    return shader;
}

void glDeleteShader(GLuint shader) {
    static auto* const driver = DriverFunction<decltype(glDeleteShader)>("glDeleteShader");
    liveObjects -= shader != 0;
    driver(shader);
}

// Mesa and the LLVM beneath llvmpipe are not built with ThreadSanitizer, which therefore misses their
// synchronisation: Mesa's EGL, for one, guards its list of displays with a futex of its own, so two engines that open
// the display at once look to the sanitizer like a race on it.
const char* __tsan_default_suppressions() {
    return "race:swrast_dri.so\nmutex:swrast_dri.so\n"
           "race:libEGL_mesa.so\nmutex:libEGL_mesa.so\n"
           "race:libglapi.so\nmutex:libglapi.so\n"
           "race:libLLVM-15.so\nmutex:libLLVM-15.so\n";
}

}  // extern "C"
#pragma GCC visibility pop

namespace zel::test {

ScopedGlLimit::ScopedGlLimit(GLenum limit, GLint value) {
    loweredValue = value;
    loweredLimit = limit;
}

ScopedGlLimit::~ScopedGlLimit() {
    loweredLimit = GL_NONE;
}

int CompiledShaderCount() {
    return compiledShaders;
}

int GeneratedGlObjectCount() {
    return generatedObjects;
}

int CreatedThreadCount() {
    return createdThreads;
}

int LiveGlObjectCount() {
    return liveObjects;
}

}  // namespace zel::test
