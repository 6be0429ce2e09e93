/*
 * Makes the engine's textures, fills them from CPU planes and binds them as draw targets.
 * CreateTarget extends CreateSource with a framebuffer that it checks once, which lets bindToFBO
 * merely bind it later. UploadPlane binds the texture and writes the picture, and PadTextureEdges
 * then relies on that binding.
 */
#include "gpudraw/texture.h"

#include "gl/errors.h"
#include "gl/texture.h"

namespace zel::gpudraw {
namespace {

// Filters reach into the padding, and the slimming mesh may show it.
void PadTextureEdges(const ZelDrawTexture& texture, Plane<const uint8_t> bytes, Size filled) {
    const int stride = static_cast<int>(bytes.stride);
    // In bytes: 540 texels of two bytes put the last one at 1078. At least one texel must be
    // filled.
    const int lastTexel = (filled.width - 1) * gl::TexelBytes(texture.format);
    const uint8_t* lastRow = bytes.Row(filled.height - 1);

    for (int x = filled.width; x < texture.size.width; ++x) {
        // The source is one texel wide and advances by the stride, so each row repeats its own
        // last texel.
        gl::UploadPixels({x, 0, 1, filled.height}, texture.format, bytes.data + lastTexel, stride);
    }
    for (int y = filled.height; y < texture.size.height; ++y) {
        gl::UploadPixels({0, y, filled.width, 1}, texture.format, lastRow, stride);
        for (int x = filled.width; x < texture.size.width; ++x) {
            // The corner lies beyond both edges and takes the bottom right texel.
            gl::UploadPixels({x, y, 1, 1}, texture.format, lastRow + lastTexel, stride);
        }
    }
}

}  // namespace

GLenum bindToFBO(const ZelDrawTexture& texture) {
    if (texture.reattach) return gl::bindToFBO(texture.framebuffer, texture.name);
    glBindFramebuffer(GL_FRAMEBUFFER, texture.framebuffer);
    // Reported without asking the driver, as the attachment is taken to be in place already.
    return GL_FRAMEBUFFER_COMPLETE;
}

void UploadPlane(const ZelDrawTexture& texture, Plane<const uint8_t> bytes) {
    // The plane's width counts bytes: 1080 of them are 540 texels of two bytes.
    const Size filled{bytes.width / gl::TexelBytes(texture.format), bytes.height};
    glBindTexture(GL_TEXTURE_2D, texture.name);
    gl::UploadPixels(Rect::Of(filled), texture.format, bytes.data, static_cast<int>(bytes.stride));
    PadTextureEdges(texture, bytes, filled);
}

Result<OwnedTexture> OwnedTexture::CreateSource(Size size, GLenum format, GLenum filter) {
    OwnedTexture owned;
    ZEL_TRY_ASSIGN(owned.texture_, gl::CreateTexture(size, format, filter));
    owned.size_ = size;
    owned.format_ = format;
    return owned;
}

Result<OwnedTexture> OwnedTexture::CreateTarget(Size size, GLenum format) {
    ZEL_TRY_ASSIGN(OwnedTexture owned, CreateSource(size, format));
    owned.framebuffer_ = gl::Framebuffer::Generate();
    const GLenum status = gl::bindToFBO(owned.framebuffer_.name(), owned.texture_.name());
    // Leaves no target bound, so a draw must call bindToFBO first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) return gl::GlErrorToStatus(status);
    return owned;
}

}  // namespace zel::gpudraw
