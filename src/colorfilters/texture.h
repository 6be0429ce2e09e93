// The textures that the library draws from and into: the caller's, plain ones of its own, and graphic buffers.
#pragma once

#include "common/plane.h"
#include "gl/egl_image.h"
#include "gl/objects.h"

namespace zel::colorfilters {

// The picture always fills its texture.
class CfTexture {
public:
    CfTexture() = default;

    static CfTexture Borrow(GLuint name, Size size);

    // A linearly filtered texture. `rows` are the bytes of its texels, or empty.
    static Result<CfTexture> CreateTexture2D(Size size, GLenum format, Plane<const uint8_t> rows = {});

    // An unfiltered RGBA texture whose storage the CPU reaches without a transfer through GL.
    static Result<CfTexture> GbCreateTexture2D(Size size, Plane<const uint8_t> rows = {});

    // Copies the texels out as RGBA. A plain texture is read through `framebuffer`.
    ZelStatus ReadTexture2DPixels(GLuint framebuffer, Plane<uint8_t> rows);

    GLuint name() const { return name_; }
    Size size() const { return size_; }

private:
    ZelStatus AttachGraphicBuffer();

    GLuint name_ = 0;
    Size size_;
    bool hasBuffer_ = false;
    platform::GraphicBuffer buffer_;
    gl::EglImage image_;
    gl::Texture owned_;
};

}  // namespace zel::colorfilters
