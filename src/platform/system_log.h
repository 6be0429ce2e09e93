// Where log lines go, and the system properties that steer them.
#pragma once

#include <array>

namespace zel {

// The values are Android's.
enum class LogPriority { kVerbose = 2, kDebug = 3, kInfo = 4, kWarning = 5, kError = 6 };

void WriteSystemLog(LogPriority priority, const char* tag, const char* line);

// A property's text with its terminating zero; empty when the property is not set.
using PropertyValue = std::array<char, 92>;

PropertyValue ReadSystemProperty(const char* name);

}  // namespace zel
