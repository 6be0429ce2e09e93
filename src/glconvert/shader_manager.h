// The conversion engine's four programs, and the one draw that they serve.
#pragma once

#include <array>

#include "common/allocator.h"
#include "common/geometry.h"
#include "gl/program_set.h"

namespace zel::glconvert {

struct CameraTexture {
    GLuint name;
    GLenum target;        // GL_TEXTURE_2D or GL_TEXTURE_EXTERNAL_OES.
    const float* matrix;  // 4 x 4.
};

class QzGlShaderManager {
public:
    // From the binary shader cache or else from code. `retryWarning` is logged if the cache must be regenerated.
    static Result<QzGlShaderManager> InitShaders(Allocator& allocator, const char* cacheDirectory,
                                                 const char* retryWarning);

    // Fills the bound framebuffer, with the picture's top in row 0. Returns a GL error.
    GLenum Draw(const CameraTexture& texture, bool toYuv, Size size) const;

private:
    // The numbers are those of the cache file.
    enum ProgramId : int { kExternalToRgba = 0, kExternalToYuv, kTextureToRgba, kTextureToYuv, kProgramCount };

    struct Locations {
        GLint viewMatrix;
        GLint texture;
        GLint textureMatrix;
        GLint position;
        GLint textureCoordinate;
    };

    Locations QzGlGetLocations(int id) const;

    gl::ProgramSet programs_;
    std::array<Locations, kProgramCount> locations_{};
};

}  // namespace zel::glconvert
