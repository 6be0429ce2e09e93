/*
 * Turns status codes into text for the log. A search through one table finds the name, and a code
 * that is not there is written as decimal digits inside the CodeName itself.
 */
#include "common/status.h"

#include <charconv>

namespace zel {
namespace {

struct NamedStatus {
    ZelStatus status;
    const char* name;
};

constexpr NamedStatus kStatusNames[] = {
    {ZEL_OK, "ok"},
    {ZEL_FAIL, "fail"},
    {ZEL_CANCELLED, "cancelled"},
    {ZEL_NO_SYSTEM_RESOURCES, "no system resources"},
    {ZEL_INVALID_ARG, "invalid arg"},
    {ZEL_NOT_FOUND, "not found"},
    {ZEL_NOT_SUPPORTED, "not supported"},
    {ZEL_FMT_NOT_SUPPORTED, "fmt not supported"},
    {ZEL_NOT_IMPLEMENTED, "not implemented"},
    {ZEL_BAD_STRUCT_SIZE, "bad struct size"},
    {ZEL_BAD_IMAGE_SIZE, "bad image size"},
    {ZEL_LIB_ERROR, "lib error"},
    {ZEL_FACE_TOO_SMALL, "face too small (fc)"},
    {ZEL_NOT_EXECUTED, "not executed"},
    {ZEL_NO_CORRECTION, "no correction"},
    {ZEL_CANCELLED_NOTICE, "cancelled"},
    {ZEL_WARNING, "warning"},
    {ZEL_LIB_INFO, "lib info"},
};

}  // namespace

CodeName::CodeName(int64_t number) {
    // to_chars writes no terminator, so the last zeroed byte is kept out of its reach. An int64_t
    // needs at most 20 characters of the 23.
    std::to_chars(digits_.data(), digits_.data() + digits_.size() - 1, number);
}

CodeName GetStatusName(int32_t code) {
    for (const auto& [status, name] : kStatusNames) {
        if (status == code) return CodeName(name);
    }
    return CodeName(code);
}

CodeName GetDetectorStatusName(int32_t code) {
    // Outside the detector's range a code stays a number, even if the table has a name for it.
    return code <= ZEL_OK && code >= ZEL_NOT_SUPPORTED ? GetStatusName(code) : CodeName(code);
}

}  // namespace zel
