/*
 * Writes a text about the GL driver into the caller's buffer: banner, time and digest, then the
 * driver's strings. The full form adds the EGL strings and the GPU's limits and ends its lines
 * with CR LF; the other form lists just the GL strings, each ended by a NUL. Everything goes
 * through one TextWriter, which drops what does not fit but still counts it. A GL context must be
 * current, or the GL strings come out empty.
 */
#include "gl/info_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace zel::gl {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// The explicit length keeps the NUL, which a view made from the literal alone would leave out.
constexpr std::string_view kNul("\0", 1);

// Counts all that it is given and keeps what fits.
class TextWriter {
public:
    explicit TextWriter(std::span<uint8_t> buffer) : room_(buffer) {}

    // With 10 bytes of room and 25 of text, 10 are copied, room_ becomes empty and length_ grows
    // by 25. Later calls then copy nothing but go on counting.
    void Append(std::string_view text) {
        const size_t kept = std::min(text.size(), room_.size());
        std::copy_n(text.begin(), kept, room_.begin());
        room_ = room_.subspan(kept);
        length_ += text.size();
    }

    // The format is argument 2 because `this` counts as argument 1.
    [[gnu::format(printf, 2, 3)]] void PrintLine(const char* format, ...) {
        // Room for 63 characters and a NUL. vsnprintf cuts a longer line, and length_ then counts
        // the line as cut.
        char line[64];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(line, sizeof(line), format, arguments);
        va_end(arguments);
        Append(line);
        Append(kLineEnd);
    }

    size_t length() const { return length_; }

private:
    std::span<uint8_t> room_;
    size_t length_ = 0;
};

void WriteDate(TextWriter& text) {
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    text.PrintLine("Generated at: %d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour, local.tm_min, local.tm_sec);
}

void WriteEglStrings(TextWriter& text) {
    EGLDisplay display = eglGetCurrentDisplay();
    // Without a current display the whole section is left out, whereas a single string that EGL
    // does not give still leaves an empty line.
    if (display == EGL_NO_DISPLAY) return;
    for (const EGLint name : {EGL_VENDOR, EGL_VERSION, EGL_EXTENSIONS}) {
        if (const char* value = eglQueryString(display, name)) text.Append(value);
        text.Append(kLineEnd);
    }
}

void WriteGlStrings(TextWriter& text, std::string_view terminator) {
    for (const GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION, GL_EXTENSIONS}) {
        text.Append(GlString(name));
        text.Append(terminator);
    }
}

void WriteLimits(TextWriter& text, const GlCapabilities& gpu) {
    text.PrintLine("maxCombinedTexImageUnits:%d", gpu.maxCombinedTextureUnits);
    text.PrintLine("maxFragmentUniformVector:%d", gpu.maxFragmentUniformVectors);
    text.PrintLine("maxRenderBufferSize:%d", gpu.maxRenderbufferSize);
    text.PrintLine("maxTexImageUnits:%d", gpu.maxTextureUnits);
    text.PrintLine("maxTexSize:%d", gpu.maxTextureSize);
    text.PrintLine("maxVaryingVectors:%d", gpu.maxVaryingVectors);
    text.PrintLine("maxVertexAttribs:%d", gpu.maxVertexAttribs);
    text.PrintLine("maxVertexTexImageUnits:%d", gpu.maxVertexTextureUnits);
    text.PrintLine("maxVertexUniformVectors:%d", gpu.maxVertexUniformVectors);
    text.PrintLine("maxViewportSize[2]:%dx%d", gpu.maxViewportSize[0], gpu.maxViewportSize[1]);
    text.PrintLine("precision:highf:%d, mediumf:%d, lowf:%d", gpu.highFloat.bits, gpu.mediumFloat.bits,
                   gpu.lowFloat.bits);
}

}  // namespace

size_t GetGlInfoText(const ProgramLibrary& library, const DigestLine& digest, const GlCapabilities& gpu,
                     std::span<uint8_t> buffer) {
    TextWriter text(buffer);
    text.Append(library.banner);
    text.Append(kLineEnd);
    WriteDate(text);
    text.Append(digest.data());
    if (library.infoText == InfoText::kFull) {
        WriteEglStrings(text);
        WriteGlStrings(text, kLineEnd);
        WriteLimits(text, gpu);
    } else {
        WriteGlStrings(text, kNul);
    }
    // Based on the full count, not on the bytes kept, so an empty buffer gives the same result as
    // a large one for the same text.
    return PadToWord(text.length());
}

}  // namespace zel::gl
