// Making textures, drawing into them, and moving rows of pixels with any stride.
#pragma once

#include <cstdint>

#include "common/geometry.h"
#include "common/status.h"
#include "gl/objects.h"
#include "platform/pixel_store.h"

namespace zel::gl {

using platform::ScopedPixelStore;

// Bytes of a GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB or GL_RGBA texel; 0 for any other format.
int TexelBytes(GLenum format);

// A new texture without storage, left bound to `target`: `filter` both ways, clamped at the edges.
Texture GenerateTexture(GLenum target, GLenum filter);

// A GL_TEXTURE_2D of 8-bit channels with undefined contents, left bound. GL errors are logged and returned.
Result<Texture> CreateTexture(Size size, GLenum format, GLenum filter);

// Binds `framebuffer`, attaches the 2D `texture` as its colour buffer and returns the framebuffer status.
GLenum AttachTexture(GLuint framebuffer, GLuint texture);

// AttachTexture that logs an incomplete framebuffer, and drains and logs GL errors.
GLenum bindToFBO(GLuint framebuffer, GLuint texture);

// Uploads rows that lie `stride` bytes apart into `area` of the bound GL_TEXTURE_2D. Any stride serves; no byte
// outside the rows is read. The pixel-store state is left as it was; GL errors stay pending.
void UploadPixels(Rect area, GLenum format, const uint8_t* pixels, int stride);

// Reads `area` of the bound framebuffer as RGBA into rows that lie `stride` bytes apart. As UploadPixels.
void ReadPixels(Rect area, uint8_t* pixels, int stride);

}  // namespace zel::gl
