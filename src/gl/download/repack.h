// From the texels of a downloaded texture to the planes of an image; gl/downloader.h describes the layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/image.h"
#include "gl/downloader.h"

namespace zel::gl {

// A whole texture in CPU memory.
struct Texels {
    const uint8_t* bytes;
    size_t rowBytes;
    int texelBytes;  // 4, or 3 for an RGB texture whose alpha was left out

    const uint8_t* Row(int y) const { return bytes + static_cast<size_t>(y) * rowBytes; }
};

// Rows of an image that are the first bytes of the texture's rows, as they stand.
struct PlainRows {
    uint8_t* pixels;
    int stride;
    int rowBytes;
    int rows;
};

// -4 unless a texture of this kind can fill `plane` of `image`. Wrong formats are logged behind `name`.
[[nodiscard]] ZelStatus CheckDownload(const char* name, const DownloadSource& source, int plane, const ZelImage& image);

// The next two take a download that has passed the check.
std::optional<PlainRows> AsPlainRows(const DownloadSource& source, int plane, const ZelImage& image);
void Repack(const DownloadSource& source, const Texels& texels, int plane, const ZelImage& image);

// Copies RGB or RGBA texels into rows of three-byte pixels.
void CopyRgbRows(const Texels& texels, Size size, uint8_t* pixels, ptrdiff_t stride);

}  // namespace zel::gl
