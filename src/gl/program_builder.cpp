/*
 * Builds a GL program either by compiling and linking two shaders or by handing the driver a
 * stored binary. Both paths end in CheckLinked, which asks for the link status and, on failure,
 * logs the caller's message and then the driver's own report. Shader and program names sit in
 * owning objects, so an early return deletes what was made so far and gives an empty program. The
 * GL calls need a current context.
 */
#include "gl/program_builder.h"

#include <algorithm>
#include <string_view>

#include "common/log.h"
#include "gl/errors.h"

namespace zel::gl {
namespace {

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
    // Text of white space alone gives npos here, which min cuts to the full size, so everything is
    // removed; below, npos + 1 wraps to 0 and nothing more is taken. For " ab\n" each step drops
    // one character, leaving "ab".
    text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
    text.remove_suffix(text.size() - (text.find_last_not_of(kWhiteSpace) + 1));
    return text;
}

// Logs what the driver has to say about a shader or a program, given that kind's two query functions.
void LogDriverReport(Allocator& allocator, GLuint object, PFNGLGETSHADERIVPROC getParameter,
                     PFNGLGETSHADERINFOLOGPROC getInfoLog) {
    GLint capacity = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &capacity);
    if (capacity < 1) {
        ZEL_LOGI("No error information available");
        return;
    }
    Result<Buffer<char>> buffer = Buffer<char>::Create(allocator, static_cast<size_t>(capacity));
    if (!buffer.ok()) {
        ZEL_LOGE("error allocating information buffer!");
        return;
    }
    GLsizei length = 0;
    // The capacity counts the closing NUL but the returned length does not, so the view ends
    // before it.
    getInfoLog(object, capacity, &length, buffer->data());
    const std::string_view report = Trim({buffer->data(), static_cast<size_t>(length)});
    ZEL_LOGE("%.*s", static_cast<int>(report.size()), report.data());
}

Shader CompileShader(Allocator& allocator, const char* text, GLenum type) {
    Shader shader(glCreateShader(type));
    if (!shader) return {};
    glShaderSource(shader.name(), 1, &text, nullptr);
    glCompileShader(shader.name());
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader.name(), GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_FALSE) {
        LogDriverReport(allocator, shader.name(), glGetShaderiv, glGetShaderInfoLog);
        return {};
    }
    return shader;
}

bool CheckLinked(Allocator& allocator, const Program& program, int id, const Message& failure) {
    GLint linked = GL_FALSE;
    glGetProgramiv(program.name(), GL_LINK_STATUS, &linked);
    if (linked != GL_FALSE) return true;
    failure.Log(id);
    LogDriverReport(allocator, program.name(), glGetProgramiv, glGetProgramInfoLog);
    return false;
}

}  // namespace

Program CompileProgram(Allocator& allocator, const ProgramSource& source, const ProgramMessages& messages) {
    const Shader vertex = CompileShader(allocator, source.vertex, GL_VERTEX_SHADER);
    if (!vertex) {
        messages.vertexFailed.Log(source.id);
        return {};
    }
    const Shader fragment = CompileShader(allocator, source.fragment, GL_FRAGMENT_SHADER);
    if (!fragment) {
        messages.fragmentFailed.Log(source.id);
        return {};
    }

    Program program = Program::Generate();
    if (!program) return {};
    // The hint takes effect at the next link, so it has to be set before glLinkProgram for the
    // cache to fetch the binary later.
    glProgramParameteri(program.name(), GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(program.name(), vertex.name());
    glAttachShader(program.name(), fragment.name());
    glLinkProgram(program.name());
    // A shader that is still attached is only marked for deletion. Detaching lets the two owners
    // free the shaders on return, whether or not the link succeeded.
    glDetachShader(program.name(), vertex.name());
    glDetachShader(program.name(), fragment.name());
    if (!CheckLinked(allocator, program, source.id, messages.linkFailed)) return {};
    return program;
}

Program LoadBinaryProgram(Allocator& allocator, int id, const CacheSlot& slot, const ProgramMessages& messages) {
    Program program = Program::Generate();
    if (!program) return {};
    glProgramBinary(program.name(), slot.format, slot.binary.data(), static_cast<GLsizei>(slot.binary.size()));
    // An unknown format raises an error; the link status tells all that matters.
    DiscardErrors();
    if (!CheckLinked(allocator, program, id, messages.binaryRejected)) return {};
    messages.binaryLoaded.Log(id);
    return program;
}

}  // namespace zel::gl
