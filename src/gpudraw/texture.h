// The textures that the engine draws from and into. Row 0 of each is the top row of its picture.
#pragma once

#include "common/geometry.h"
#include "common/plane.h"
#include "common/status.h"
#include "gl/objects.h"

namespace zel::gpudraw {

// Names a texture that someone else owns. As a target, texture 0 stands for the window.
struct ZelDrawTexture {
    Size size;
    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;
    GLenum format = GL_RGBA;
    GLuint framebuffer = 0;  // Through which it is drawn into.
    bool reattach = false;   // The framebuffer is not its own, and may hold another texture.

    bool external() const { return target == GL_TEXTURE_EXTERNAL_OES; }
};

// Makes the texture the target of draws, and returns the framebuffer status.
GLenum bindToFBO(const ZelDrawTexture& texture);

// Uploads a plane into the texture's top left corner and repeats its last column and row over the rest.
// `bytes` holds whole texels and fits the texture. GL errors stay pending.
void UploadPlane(const ZelDrawTexture& texture, Plane<const uint8_t> bytes);

class OwnedTexture {
public:
    // One that is filled by uploads.
    static Result<OwnedTexture> CreateSource(Size size, GLenum format, GLenum filter = GL_LINEAR);
    // One that is drawn into, with a framebuffer of its own.
    static Result<OwnedTexture> CreateTarget(Size size, GLenum format);

    Size size() const { return size_; }
    operator ZelDrawTexture() const { return {size_, texture_.name(), GL_TEXTURE_2D, format_, framebuffer_.name()}; }

private:
    Size size_;
    GLenum format_ = GL_RGBA;
    gl::Texture texture_;
    gl::Framebuffer framebuffer_;
};

}  // namespace zel::gpudraw
