// How a GPU library describes its programs, its binary shader cache and its log lines.
#pragma once

#include "common/log.h"

namespace zel::gl {

// Program ids lie below this in every library.
inline constexpr int kMaxPrograms = 64;

// The texts are whole shaders, as zel_embed_shaders makes them.
struct ProgramSource {
    int id;
    const char* vertex;
    const char* fragment;
};

// A log line; one without a format is not printed. The format may leave out trailing arguments.
struct Message {
    LogPriority level = LogPriority::kError;
    const char* format = nullptr;

    template <typename... Arguments>
    void Log(Arguments... arguments) const {
        if (format != nullptr) ZEL_LOG(level, format, arguments...);
    }
};

// The lines whose wording differs between the libraries.
struct ProgramMessages {
    // Given the file name.
    Message cacheMissing = {LogPriority::kInfo, "%s is not existed, generate binary shader"};
    Message cacheUnusable = {LogPriority::kWarning, "%s read binary shader failed, regenerate binary shader"};
    // Given the program id, and for each of its two shaders the first program that has it.
    Message compiling = {};
    // Given the program id.
    Message vertexFailed = {LogPriority::kError, "ZEL GL: Vertex shader compilation failed !"};
    Message fragmentFailed = {LogPriority::kError, "ZEL GL: Fragment shader compilation failed !"};
    Message linkFailed = {LogPriority::kError, "Program link failed !"};
    Message notCompiled = {LogPriority::kError, "Error (3) creating shader %d!"};
    Message compiled = {LogPriority::kInfo, "Shader %d created ok"};
    Message binaryMissing = {LogPriority::kError, "error 1"};
    Message binaryRejected = {LogPriority::kError, "Program %d: link failed !"};
    Message binaryLoaded = {LogPriority::kInfo, "LoadBinaryProgram %d succeeded"};
    // Given the binary's length and the program id.
    Message binarySaved = {LogPriority::kInfo, "GetBinaryShader :%d bytes, shaderID:%d"};
};

// What the information text of the cache file tells of the device.
enum class InfoText {
    kFull,       // lines with the EGL strings, the GL strings and the limits
    kGlStrings,  // the GL strings alone, each ended by a NUL
};

struct ProgramLibrary {
    const char* banner;            // first line of the information text
    const char* fileName;          // of the cache, without a slash
    const char* defaultDirectory;  // below the SD card, such as "/.qz/zel"
    int programCount;              // ids lie below it; at most kMaxPrograms
    InfoText infoText = InfoText::kFull;
    ProgramMessages messages = {};
};

}  // namespace zel::gl
