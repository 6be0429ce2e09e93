/*
 * Collects the limits of the context that is current on the calling thread into one GlCapabilities
 * value, logging most of them on the way. Integer limits go through QueryLimit and float formats
 * through QueryPrecision. A context must be current before the call, and the result describes that
 * context alone.
 */
#include "gl/capabilities.h"

#include <cstring>

#include "common/log.h"

namespace zel::gl {
namespace {

GLint QueryLimit(GLenum name, const char* logLabel) {
    // Starts at zero because a query that GL rejects leaves the variable untouched.
    GLint value = 0;
    glGetIntegerv(name, &value);
    // A null label means the limit is read but not logged, as for maxTextureUnits.
    if (logLabel != nullptr) ZEL_LOGV("%s%d", logLabel, value);
    return value;
}

FloatPrecision QueryPrecision(GLenum type) {
    // The zeros from the default initialisers remain if GL writes nothing, and supported() then
    // reports false.
    FloatPrecision precision;
    glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, type, precision.range, &precision.bits);
    return precision;
}

void LogPrecision(const char* qualifier, const FloatPrecision& precision) {
    ZEL_LOGV("%s range:%d..%d, precision:%d", qualifier, precision.range[0], precision.range[1], precision.bits);
}

}  // namespace

GlCapabilities QueryGlCapabilities() {
    GlCapabilities gpu;
    const char* extensions = GlString(GL_EXTENSIONS);
    // Either extension is enough. The test is a substring search over the whole list, so the first
    // name also matches with its GL_ prefix.
    gpu.npotTextures = std::strstr(extensions, "OES_texture_npot") != nullptr ||
                       std::strstr(extensions, "GL_NV_texture_npot") != nullptr;

    gpu.maxCombinedTextureUnits = QueryLimit(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, "Max combined texture image units:");
    gpu.maxFragmentUniformVectors =
        QueryLimit(GL_MAX_FRAGMENT_UNIFORM_VECTORS, "Max uniform vector size in fragment shader:");
    gpu.maxRenderbufferSize = QueryLimit(GL_MAX_RENDERBUFFER_SIZE, "Max renderbuffer size:");
    gpu.maxTextureUnits = QueryLimit(GL_MAX_TEXTURE_IMAGE_UNITS, nullptr);
    gpu.maxTextureSize = QueryLimit(GL_MAX_TEXTURE_SIZE, "Max texture size:");
    gpu.maxVaryingVectors = QueryLimit(GL_MAX_VARYING_VECTORS, "Max varying vectors:");
    gpu.maxVertexAttribs = QueryLimit(GL_MAX_VERTEX_ATTRIBS, "Max vertex attribs:");
    gpu.maxVertexTextureUnits = QueryLimit(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, "maxVertexTexImageUnits: ");
    gpu.maxVertexUniformVectors = QueryLimit(GL_MAX_VERTEX_UNIFORM_VECTORS, "maxVertexUniformVectors: ");
    // This query yields two values, width then height, so it needs the array and cannot go through
    // QueryLimit.
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, gpu.maxViewportSize);
    ZEL_LOGV("Max viewport size:%dx%d", gpu.maxViewportSize[0], gpu.maxViewportSize[1]);

    gpu.highFloat = QueryPrecision(GL_HIGH_FLOAT);
    ZEL_LOGV("Fragment shader floating point highp:%d", gpu.highFloat.supported() ? 1 : 0);
    // GL reports zeros for a precision that the fragment shader lacks, so there would be no range
    // worth logging.
    if (gpu.highFloat.supported()) LogPrecision("highp", gpu.highFloat);
    gpu.mediumFloat = QueryPrecision(GL_MEDIUM_FLOAT);
    LogPrecision("mediump", gpu.mediumFloat);
    gpu.lowFloat = QueryPrecision(GL_LOW_FLOAT);
    LogPrecision("lowp", gpu.lowFloat);
    return gpu;
}

}  // namespace zel::gl
