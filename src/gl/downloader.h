// The texture downloader: gives the CPU the pixels of a texture that the GPU has drawn.
//
// What the texels hold follows from the downloader's format:
//   ZEL_IMG_RGBA, ZEL_IMG_444_PACKED4  one pixel in each RGBA texel; the latter Y, U, V, also read into I420
//   ZEL_IMG_444_PACKED                 one pixel in each RGB texel
//   4:2:0, plane 0                     four luma bytes in each RGBA texel
//   NV12 and NV21, plane 1             one row of interleaved chroma in each row, in the image's own order
//   I420 and YV12, plane 1             U in the first half of the rows and V in the second; a row holds chroma row
//                                      2k from its first byte on, and row 2k + 1 from its middle on
// Texture row 0 is the image's top row. The image may be smaller than the texture.
#pragma once

#include <cstdint>

#include "common/allocator.h"
#include "common/geometry.h"
#include "common/status.h"
#include "gl/objects.h"

namespace zel::gl {

enum class DownloaderKind : uint32_t {
    kGraphicBuffer = 0,  // the texture shares the storage of a graphic buffer
    kPixelPackBuffer = 1,
    kReadPixels = 2,
    kInvalid = 3,
};

// The kind in bits 20 to 23 of an engine's create flags.
constexpr DownloaderKind DownloaderKindOf(uint32_t flags) {
    const uint32_t kind = (flags >> 20) & 0xF;
    return kind < 3 ? static_cast<DownloaderKind>(kind) : DownloaderKind::kInvalid;
}

// Usage bits, declared at creation and asked for at a lock.
inline constexpr uint32_t kDownloaderRead = 0x3;
inline constexpr uint32_t kDownloaderWrite = 0x30;

// A texture that has its storage, in textureFormat(). It outlives its downloader.
struct DownloadSource {
    GLuint texture = 0;
    Size size;  // in texels
    ZelImageFormat format = {};
    uint32_t usage = kDownloaderRead;

    GLenum textureFormat() const { return format == ZEL_IMG_444_PACKED ? GL_RGB : GL_RGBA; }
};

class TexDownloader {
public:
    virtual ~TexDownloader() = default;

    // A framebuffer through which the owner may draw into the texture, once it has attached it.
    GLuint framebuffer() const { return framebuffer_.name(); }

    // Copies the texture into `image`: its luma or packed pixels for plane 0, all its chroma for plane 1. The GPU
    // must have finished (a fence, glFinish). -4 for an image of another format or one that the texture cannot
    // fill, -1 when the texture cannot be read, -3 without memory. May leave framebuffer 0 bound.
    [[nodiscard]] ZelStatus Download(int plane, const ZelImage* image);

    // The texels themselves, in rows of stride() texels, until Unlock; null on failure.
    virtual uint8_t* Lock(uint32_t usage) = 0;
    virtual void Unlock() = 0;
    virtual int stride() const = 0;

protected:
    TexDownloader(const char* name, const DownloadSource& source) : name_(name), source_(source) {}

    // `plane` of `image` is known to fit the texture.
    virtual ZelStatus Read(int plane, const ZelImage& image) = 0;

    // Begins the log line about a wrong format.
    virtual const char* formatLogName() const { return name_; }

    static GLenum LogDownloaderErrors(const char* label);

    const char* name_;  // begins its log lines
    DownloadSource source_;
    Framebuffer framebuffer_ = Framebuffer::Generate();
};

// A graphic-buffer downloader replaces the texture's storage: draw after creating it. Failures are logged.
Result<Owned<TexDownloader>> CreateTextureDownloader(Allocator& allocator, DownloaderKind kind,
                                                     const DownloadSource& source);

// An output texture with its downloader. Draw into it after bindToFBO(framebuffer(), name()).
class SharedTexture {
public:
    // `size` is in texels; the filter is linear. Failures are logged.
    static Result<SharedTexture> Create(Allocator& allocator, DownloaderKind kind, Size size, ZelImageFormat format);

    GLuint name() const { return texture_.name(); }
    GLuint framebuffer() const { return downloader_->framebuffer(); }
    Size size() const { return size_; }
    explicit operator bool() const { return static_cast<bool>(texture_); }

    [[nodiscard]] ZelStatus Download(int plane, const ZelImage& image) { return downloader_->Download(plane, &image); }

private:
    Size size_;
    Texture texture_;
    Owned<TexDownloader> downloader_;
};

}  // namespace zel::gl
