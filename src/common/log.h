// The log, gated by the system property "log.tag.ZEL". Unset, it prints nothing.
#pragma once

#include "platform/system_log.h"

// Each takes a printf format. The arguments are evaluated only when the line is printed.
#define ZEL_LOGE(...) ZEL_LOG(::zel::LogPriority::kError, __VA_ARGS__)
#define ZEL_LOGW(...) ZEL_LOG(::zel::LogPriority::kWarning, __VA_ARGS__)
#define ZEL_LOGI(...) ZEL_LOG(::zel::LogPriority::kInfo, __VA_ARGS__)
#define ZEL_LOGD(...) ZEL_LOG(::zel::LogPriority::kDebug, __VA_ARGS__)
#define ZEL_LOGV(...) ZEL_LOG(::zel::LogPriority::kVerbose, __VA_ARGS__)

#define ZEL_LOG(priority, ...)                                                \
    do {                                                                      \
        if (::zel::IsLogged(priority)) ::zel::LogLine(priority, __VA_ARGS__); \
    } while (false)

namespace zel {

// 0 for "VERBOSE" up to 6 for "SUPPRESS"; 7 for anything else. The property is read at every call.
int GetLogLevel();

bool IsLogged(LogPriority priority);

[[gnu::format(printf, 2, 3)]] void LogLine(LogPriority priority, const char* format, ...);

}  // namespace zel
