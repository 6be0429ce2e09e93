// Reading, logging and translating GL and EGL errors.
#pragma once

#include "common/status.h"
#include "gl/gles.h"

namespace zel::gl {

// 0 for GL_NO_ERROR; -1 for anything that is no GL error, such as a framebuffer status.
[[nodiscard]] ZelStatus GlErrorToStatus(GLenum error);

// Reads GL errors until none is left and hands each to `report`. Returns the last, or GL_NO_ERROR.
template <typename Report>
GLenum DrainErrors(Report report) {
    // A lost context may answer with an error for ever.
    constexpr int kMaxPendingErrors = 16;
    GLenum last = GL_NO_ERROR;
    for (int i = 0; i < kMaxPendingErrors; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        report(error);
        last = error;
    }
    return last;
}

// The usual ways to drain. Each returns the last error.
GLenum DiscardErrors();                                     // silently
GLenum LogErrors(const char* label);                        // "<label> - glError: ..."
GLenum LogProgramErrors(int programId, const char* label);  // "ZEL GL: shader:<id> - <label> - glError: ..."
GLenum CheckGlError();                                      // with the error's description

// Ends a draw: returns `recorded`, the first error of its steps, or else a fresh error, which it logs.
GLenum FinishDraw(int programId, GLenum recorded);

}  // namespace zel::gl
