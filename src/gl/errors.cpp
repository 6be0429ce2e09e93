/*
 * Translates GL errors into statuses and offers several ways to drain them. The draining functions
 * share DrainErrors, which reads the pending errors up to its limit, and differ in what they log.
 * One table supplies both the status and the description of a code.
 */
#include "gl/errors.h"

#include <iterator>

#include "common/log.h"

namespace zel::gl {
namespace {

struct KnownError {
    ZelStatus status;
    const char* description;
};

// From GL_INVALID_ENUM on.
constexpr KnownError kKnownErrors[] = {
    {ZEL_INVALID_ARG, "an unacceptable value is specified for an enumerated argument"},
    {ZEL_INVALID_ARG, "a numeric argument is out of range"},
    {ZEL_NOT_SUPPORTED, "the specified operation is not allowed in the current state"},
    {ZEL_FAIL, "an attempt has been made to perform an operation that would cause an internal stack to overflow"},
    {ZEL_FAIL, "an attempt has been made to perform an operation that would cause an internal stack to underflow"},
    {ZEL_NO_SYSTEM_RESOURCES, "there is not enough memory left to execute the command"},
    {ZEL_NOT_SUPPORTED, "invalid frame buffer operation"},
};

// Relies on the table keeping the order of the GL codes. 0x0506 - 0x0500 gives entry 6, the
// framebuffer error. A smaller code wraps to a huge unsigned index and a framebuffer status such
// as 0x8CD5 lies past the end, so both give null.
const KnownError* FindError(GLenum error) {
    const GLenum index = error - GL_INVALID_ENUM;
    return index < std::size(kKnownErrors) ? &kKnownErrors[index] : nullptr;
}

}  // namespace

ZelStatus GlErrorToStatus(GLenum error) {
    // GL_NO_ERROR has no entry in the table and would otherwise come out as ZEL_FAIL.
    if (error == GL_NO_ERROR) return ZEL_OK;
    const KnownError* known = FindError(error);
    return known != nullptr ? known->status : ZEL_FAIL;
}

GLenum DiscardErrors() {
    return DrainErrors([](GLenum) {});
}

GLenum LogErrors(const char* label) {
    return DrainErrors([label](GLenum error) { ZEL_LOGE("%s - glError: %d", label, static_cast<int>(error)); });
}

GLenum LogProgramErrors(int programId, const char* label) {
    return DrainErrors([=](GLenum error) {
        ZEL_LOGE("ZEL GL: shader:%d - %s - glError: %4d (0x%04X)", programId, label, static_cast<int>(error), error);
    });
}

GLenum CheckGlError() {
    return DrainErrors([](GLenum error) {
        const KnownError* known = FindError(error);
        ZEL_LOGE("%s: OpenGL error %d (0x%04X) %s", "SetCurrentOglCtx()", static_cast<int>(error), error,
                 known != nullptr ? known->description : CodeName(int64_t{error}).c_str());
    });
}

GLenum FinishDraw(int programId, GLenum recorded) {
    // Drained even when an error is already recorded, so that a pending one is not blamed on the
    // next draw.
    const GLenum fresh = DrainErrors(
        [programId](GLenum error) { ZEL_LOGE("ZEL GL: shader:%d - glError: %d", programId, static_cast<int>(error)); });
    return recorded != GL_NO_ERROR ? recorded : fresh;
}

}  // namespace zel::gl
