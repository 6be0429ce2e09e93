/*
 * Creates textures, attaches them to framebuffers and copies pixel rows between client memory and
 * GL. UploadPixels and ReadPixels both go through TransferRows, which chooses between one call for
 * the whole area and one call per row. The functions work on GL's current bindings: CreateTexture
 * leaves its texture bound, UploadPixels writes to the bound texture, and ReadPixels reads the
 * bound framebuffer, such as the one AttachTexture has just bound.
 */
#include "gl/texture.h"

#include <cstddef>

#include "common/log.h"
#include "gl/errors.h"

namespace zel::gl {
namespace {

// Calls transfer(y, rows, offset) for all rows at once where GL can describe the stride, else for one at a time.
template <typename Transfer>
void TransferRows(ScopedPixelStore::Direction direction, Rect area, int texelBytes, int stride, Transfer transfer) {
    // GL counts a row's length in whole texels, so the stride must divide evenly and cover the
    // width. For RGB rows 5 texels wide, a stride of 18 gives a row length of 6 and a single call,
    // while 16 leaves a remainder and goes row by row at offsets 0, 16, 32. The test for 0 comes
    // first to keep an unknown format from dividing by zero.
    const bool describable = texelBytes > 0 && stride % texelBytes == 0 && stride / texelBytes >= area.width;
    const ScopedPixelStore store(direction, describable ? stride / texelBytes : 0);
    if (describable) {
        transfer(area.y, area.height, 0);
        return;
    }
    for (int row = 0; row < area.height; ++row) transfer(area.y + row, 1, static_cast<ptrdiff_t>(row) * stride);
}

}  // namespace

int TexelBytes(GLenum format) {
    switch (format) {
        case GL_LUMINANCE:
            return 1;
        case GL_LUMINANCE_ALPHA:
            return 2;
        case GL_RGB:
            return 3;
        case GL_RGBA:
            return 4;
        default:
            return 0;
    }
}

Texture GenerateTexture(GLenum target, GLenum filter) {
    Texture texture = Texture::Generate();
    glBindTexture(target, texture.name());
    // GL's default minifying filter needs mipmaps, without which a texture with level 0 alone
    // would be incomplete.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (target == GL_TEXTURE_3D) glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    return texture;
}

Result<Texture> CreateTexture(Size size, GLenum format, GLenum filter) {
    // GL should refuse such a size itself, but Mesa's softpipe overruns its stack first.
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (size.longerSide() > maxSide) return ZEL_INVALID_ARG;

    Texture texture = GenerateTexture(GL_TEXTURE_2D, filter);
    // With an unpack buffer of the caller's bound, the null pointer would be an offset into it.
    const ScopedPixelStore store(ScopedPixelStore::kUnpack);
    // One value serves as both internal format and pixel format, as GL ES requires for unsized
    // formats.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), size.width, size.height, 0, format, GL_UNSIGNED_BYTE,
                 nullptr);
    ZEL_TRY(GlErrorToStatus(LogErrors("libzeldraw.texture.create")));
    return texture;
}

GLenum AttachTexture(GLuint framebuffer, GLuint texture) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

GLenum bindToFBO(GLuint framebuffer, GLuint texture) {
    const GLenum status = AttachTexture(framebuffer, texture);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ZEL_LOGE("ZEL GL: Framebuffer not complete! :%d; texID:%d", static_cast<int>(status),
                 static_cast<int>(texture));
    }
    LogErrors("bindToFBO");
    return status;
}

void UploadPixels(Rect area, GLenum format, const uint8_t* pixels, int stride) {
    TransferRows(ScopedPixelStore::kUnpack, area, TexelBytes(format), stride, [&](int y, int rows, ptrdiff_t offset) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, area.x, y, area.width, rows, format, GL_UNSIGNED_BYTE, pixels + offset);
    });
}

void ReadPixels(Rect area, uint8_t* pixels, int stride) {
    TransferRows(ScopedPixelStore::kPack, area, TexelBytes(GL_RGBA), stride, [&](int y, int rows, ptrdiff_t offset) {
        glReadPixels(area.x, y, area.width, rows, GL_RGBA, GL_UNSIGNED_BYTE, pixels + offset);
    });
}

}  // namespace zel::gl
