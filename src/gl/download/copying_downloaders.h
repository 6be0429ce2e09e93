// The two downloaders that copy the texture out with glReadPixels, and so need nothing beyond OpenGL ES 3.0.
#pragma once

#include "common/allocator.h"
#include "gl/download/repack.h"
#include "gl/downloader.h"

namespace zel::gl {

// What the two share. A lock works on a copy of the texels, which a write lock uploads when it ends.
class CopyingDownloader : public TexDownloader {
public:
    uint8_t* Lock(uint32_t usage) final;
    void Unlock() final;
    int stride() const final { return source_.size.width; }

protected:
    CopyingDownloader(const char* name, Allocator& allocator, const DownloadSource& source)
        : TexDownloader(name, source), allocator_(allocator) {}

    // GL reads only RGBA, whatever the texture's format.
    size_t RgbaRowBytes() const { return static_cast<size_t>(source_.size.width) * 4; }
    size_t RgbaBytes() const { return RgbaRowBytes() * static_cast<size_t>(source_.size.height); }

    // Reads from the bound framebuffer, which holds the texture.
    virtual ZelStatus ReadBound(const DownloadSource& layout, int plane, const ZelImage& image) = 0;

    Allocator& allocator_;

private:
    ZelStatus Read(int plane, const ZelImage& image) final { return ReadAs(source_, plane, image); }
    ZelStatus ReadAs(const DownloadSource& layout, int plane, const ZelImage& image);
    int LockRowBytes() const;

    Buffer<uint8_t> lockBuffer_;
    uint32_t lockUsage_ = 0;  // 0 while unlocked
};

// Reads into a pixel-pack buffer and maps it.
class PackBufferDownloader final : public CopyingDownloader {
public:
    PackBufferDownloader(Allocator& allocator, const DownloadSource& source)
        : CopyingDownloader("td.pbo", allocator, source) {}

    [[nodiscard]] ZelStatus Init();

private:
    ZelStatus ReadBound(const DownloadSource& layout, int plane, const ZelImage& image) override;

    BufferObject packBuffer_;
};

// Reads straight into the image where its rows are whole texels, else through a staging copy.
class ReadPixelsDownloader final : public CopyingDownloader {
public:
    ReadPixelsDownloader(Allocator& allocator, const DownloadSource& source)
        : CopyingDownloader("td.rp", allocator, source) {}

    [[nodiscard]] ZelStatus Init();

private:
    ZelStatus ReadBound(const DownloadSource& layout, int plane, const ZelImage& image) override;
    ZelStatus EnsureStaging();

    Buffer<uint8_t> staging_;
};

}  // namespace zel::gl
