// The limits of the current GL context.
#pragma once

#include "gl/gles.h"

namespace zel::gl {

struct FloatPrecision {
    GLint range[2] = {};  // log2 of the smallest and of the largest magnitude
    GLint bits = 0;

    bool supported() const { return range[0] != 0 && range[1] != 0 && bits != 0; }
};

struct GlCapabilities {
    bool npotTextures = false;
    GLint maxCombinedTextureUnits = 0;
    GLint maxFragmentUniformVectors = 0;
    GLint maxRenderbufferSize = 0;
    GLint maxTextureUnits = 0;
    GLint maxTextureSize = 0;
    GLint maxVaryingVectors = 0;
    GLint maxVertexAttribs = 0;
    GLint maxVertexTextureUnits = 0;
    GLint maxVertexUniformVectors = 0;
    GLint maxViewportSize[2] = {};
    FloatPrecision highFloat;  // of fragment shaders, like the next two
    FloatPrecision mediumFloat;
    FloatPrecision lowFloat;
};

// Reads and logs them.
GlCapabilities QueryGlCapabilities();

}  // namespace zel::gl
