#include <android/log.h>
#include <sys/system_properties.h>

#include "platform/system_log.h"

namespace zel {

void WriteSystemLog(LogPriority priority, const char* tag, const char* line) {
    __android_log_print(static_cast<int>(priority), tag, "%s", line);
}

PropertyValue ReadSystemProperty(const char* name) {
    PropertyValue value{};
    __system_property_get(name, value.data());
    return value;
}

}  // namespace zel
