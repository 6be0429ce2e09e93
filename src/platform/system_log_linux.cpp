// On Linux the log is the standard error stream, and the properties are environment variables.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/system_log.h"

namespace zel {
namespace {

// A shell cannot export "log.tag.ZEL", so "LOG_TAG_ZEL" serves as well.
const char* FindUnderShellName(std::string_view name) {
    PropertyValue shellName{};
    for (size_t i = 0; i < name.size() && i + 1 < shellName.size(); ++i) {
        shellName[i] = name[i] == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    }
    return std::getenv(shellName.data());
}

}  // namespace

void WriteSystemLog(LogPriority priority, const char* tag, const char* line) {
    const char letter = "VDIWE"[static_cast<int>(priority) - static_cast<int>(LogPriority::kVerbose)];
    std::fprintf(stderr, "%c/%s: %s%s", letter, tag, line, std::string_view(line).ends_with('\n') ? "" : "\n");
}

PropertyValue ReadSystemProperty(const char* name) {
    const char* text = std::getenv(name);
    if (!text) text = FindUnderShellName(name);
    PropertyValue value{};
    if (text) std::string_view(text).copy(value.data(), value.size() - 1);
    return value;
}

}  // namespace zel
