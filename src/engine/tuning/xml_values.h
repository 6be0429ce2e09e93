// Typed values out of a parsed XML document. A key is any child of a section whose attribute `name` names it.
// The getters clean a key's text in place, so they need no memory.
#pragma once

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

#include "common/status.h"

namespace zel::engine {

using XmlDocument = rapidxml::xml_document<>;
using XmlNode = rapidxml::xml_node<>;

// `hierarchy` is a path of element names, such as "/TuningInterface/Blush". Logs and gives null if there is no such
// key.
XmlNode* XML_FindNode(const XmlDocument& document, const char* hierarchy, const char* name);

// Both edit `text` in place and return it.
char* RemoveChars(char* text, std::string_view set);
char* RemoveBlanks(char* text);

// "true" is 1 and "false" 0. Any other text is read as a number as far as it goes; no digits give 0. Integers saturate
// at 32 or 64 bits, unsigned ones wrap a minus sign, and the 8-bit types keep the low bits of the 32-bit value.
template <typename T>
T StringToValue(const char* text) {
    if (std::string_view(text) == "true") return 1;
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(text, nullptr);
    } else if constexpr (std::is_same_v<T, double>) {
        return std::strtod(text, nullptr);
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return std::strtoll(text, nullptr, 10);
    } else if constexpr (std::is_same_v<T, uint64_t>) {
        return std::strtoull(text, nullptr, 10);
    } else {
        const int64_t wide = std::strtoll(text, nullptr, 10);
        if (std::is_signed_v<T>) return static_cast<T>(std::clamp<int64_t>(wide, INT32_MIN, INT32_MAX));
        return static_cast<T>(wide > int64_t{UINT32_MAX} || wide < -int64_t{UINT32_MAX} ? UINT32_MAX : wide);
    }
}

// ZEL_FAIL, with `value` untouched, if the key is missing.
template <typename T>
ZelStatus XML_GetValue(const XmlDocument& document, const char* hierarchy, const char* name, T& value) {
    XmlNode* key = XML_FindNode(document, hierarchy, name);
    if (!key) return ZEL_FAIL;
    value = StringToValue<T>(RemoveBlanks(key->value()));
    return ZEL_OK;
}

// ZEL_FAIL, with `values` untouched, unless the key lists exactly that many. A line break separates nothing.
template <typename T, size_t kCount>
ZelStatus XML_GetArray(const XmlDocument& document, const char* hierarchy, const char* name,
                       std::array<T, kCount>& values) {
    constexpr char kSeparators[] = " \t,";
    XmlNode* key = XML_FindNode(document, hierarchy, name);
    if (!key) return ZEL_FAIL;

    std::array<T, kCount> found;
    size_t count = 0;
    char* rest = nullptr;
    for (const char* item = strtok_r(RemoveChars(key->value(), "\r\n"), kSeparators, &rest); item;
         item = strtok_r(nullptr, kSeparators, &rest)) {
        if (count == kCount) return ZEL_FAIL;
        found[count++] = StringToValue<T>(item);
    }
    if (count != kCount) return ZEL_FAIL;
    values = found;
    return ZEL_OK;
}

}  // namespace zel::engine
