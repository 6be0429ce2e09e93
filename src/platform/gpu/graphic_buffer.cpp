#include "platform/graphic_buffer.h"

#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/pixel_store.h"

namespace zel::platform {
namespace {

constexpr int kStrideAlignment = 16;  // pixels
constexpr int kMaxSide = 16384;       // keeps a buffer's bytes within 32 bits

class ScopedTextureBinding {
public:
    explicit ScopedTextureBinding(GLuint texture) {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    ScopedTextureBinding(const ScopedTextureBinding&) = delete;
    ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;
    ~ScopedTextureBinding() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_)); }

private:
    GLint previous_ = 0;
};

// Reads an RGBA picture into the start of `pixels` and drops its alpha bytes in place.
void ReadRgb(int width, int height, int stride, uint8_t* pixels) {
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const size_t count = static_cast<size_t>(stride) * height;
    for (size_t i = 1; i < count; ++i) std::memmove(pixels + 3 * i, pixels + 4 * i, 3);
}

}  // namespace

GraphicBuffer::~GraphicBuffer() {
    if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    std::free(shadow_);
}

void GraphicBuffer::Swap(GraphicBuffer& other) {
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(stride_, other.stride_);
    std::swap(format_, other.format_);
    std::swap(declaredUsage_, other.declaredUsage_);
    std::swap(lockUsage_, other.lockUsage_);
    std::swap(texture_, other.texture_);
    std::swap(framebuffer_, other.framebuffer_);
    std::swap(shadow_, other.shadow_);
}

int GraphicBuffer::Allocate(int width, int height, PixelFormat format, uint32_t usage) {
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    const int maxSide = std::min(maxTextureSize, kMaxSide);
    if (width < 1 || height < 1 || width > maxSide || height > maxSide) return -EINVAL;

    GraphicBuffer fresh;
    fresh.width_ = width;
    fresh.height_ = height;
    fresh.stride_ = (width / kStrideAlignment + 1) * kStrideAlignment;
    fresh.format_ = format;
    fresh.declaredUsage_ = usage;
    // The platform's memory, not the library's. Four bytes a pixel in either format, since GL reads only RGBA.
    fresh.shadow_ = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(fresh.stride_) * height, 4));
    if (fresh.shadow_ == nullptr) return -ENOMEM;

    glGenTextures(1, &fresh.texture_);
    const ScopedTextureBinding binding(fresh.texture_);
    glTexStorage2D(GL_TEXTURE_2D, 1, format == PixelFormat::kRgb888 ? GL_RGB8 : GL_RGBA8, width, height);
    // Asking glGetError would take away an error of the caller's.
    GLint hasStorage = GL_FALSE;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &hasStorage);
    if (hasStorage == GL_FALSE) return -ENOMEM;

    Swap(fresh);
    return 0;
}

int GraphicBuffer::Lock(uint32_t usage, uint8_t** pixels) {
    const uint32_t cpuUsage = declaredUsage_ & (kUsageCpuRead | kUsageCpuWrite);
    if (shadow_ == nullptr || usage == 0 || (usage & ~cpuUsage) != 0) return -EINVAL;
    if (lockUsage_ != 0) return -EBUSY;
    if ((usage & kUsageCpuRead) != 0 && !ReadTexture()) return -EIO;
    lockUsage_ = usage;
    *pixels = shadow_;
    return 0;
}

void GraphicBuffer::Unlock() {
    if ((lockUsage_ & kUsageCpuWrite) != 0) WriteTexture();
    lockUsage_ = 0;
}

NativeBuffer GraphicBuffer::nativeBuffer() const {
    return {eglGetCurrentContext(), EGL_GL_TEXTURE_2D_KHR, reinterpret_cast<EGLClientBuffer>(uintptr_t{texture_})};
}

bool GraphicBuffer::ReadTexture() {
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);

    const bool readable = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (readable) {
        const ScopedPixelStore store(ScopedPixelStore::kPack, stride_);
        if (format_ == PixelFormat::kRgb888) {
            ReadRgb(width_, height_, stride_, shadow_);
        } else {
            glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, shadow_);
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return readable;
}

void GraphicBuffer::WriteTexture() {
    const ScopedTextureBinding binding(texture_);
    const ScopedPixelStore store(ScopedPixelStore::kUnpack, stride_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, format_ == PixelFormat::kRgb888 ? GL_RGB : GL_RGBA,
                    GL_UNSIGNED_BYTE, shadow_);
}

}  // namespace zel::platform
