/*
 * Compares a line's priority with the level that the property names, and formats a line before
 * handing it to the system log.
 */
#include "common/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace zel {

int GetLogLevel() {
    static constexpr std::string_view kLevels[] = {"VERBOSE", "DEBUG", "INFO", "WARN", "ERROR", "ASSERT", "SUPPRESS"};
    const PropertyValue value = ReadSystemProperty("log.tag.ZEL");
    return static_cast<int>(std::ranges::find(kLevels, std::string_view(value.data())) - kLevels);
}

bool IsLogged(LogPriority priority) {
    // Counting from kVerbose puts the priority on GetLogLevel's scale.
    return GetLogLevel() <= static_cast<int>(priority) - static_cast<int>(LogPriority::kVerbose);
}

void LogLine(LogPriority priority, const char* format, ...) {
    // Longer text is cut to 1023 characters.
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    WriteSystemLog(priority, "ZEL", line);
}

}  // namespace zel
