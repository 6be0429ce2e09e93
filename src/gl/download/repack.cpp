/*
 * Decides how the bytes of a downloaded texture map to the planes of an image, and copies them.
 * LayoutOf turns the two formats and the plane into a Layout; the check, AsPlainRows and Repack
 * all start from it and so agree on the case. CheckDownload must come first, because the copying
 * code tests no bounds and relies on Fits for sizes, strides and non-null planes.
 */
#include "gl/download/repack.h"

#include <cstring>

#include "common/log.h"

namespace zel::gl {
namespace {

constexpr int kRgbaBytes = 4;
constexpr int kRgbBytes = 3;

enum class Layout {
    kRgbaPixels,
    kRgbPixels,
    kYuvPixelsToPlanes,
    kLuma,
    kInterleavedChroma,
    kFoldedChroma,  // two planes, each with two of its rows side by side
};

bool IsRgbaTexels(ZelImageFormat format) {
    return format == ZEL_IMG_RGBA || format == ZEL_IMG_444_PACKED4;
}

std::optional<Layout> LayoutOf(ZelImageFormat textureFormat, int plane, ZelImageFormat imageFormat) {
    // Both formats have four bytes per texel, copied unchanged, so either can be read into the
    // other. This case and the next must precede the equality test, which would refuse mixed
    // pairs.
    if (IsRgbaTexels(textureFormat) && IsRgbaTexels(imageFormat)) return Layout::kRgbaPixels;
    if (textureFormat == ZEL_IMG_444_PACKED4 && imageFormat == ZEL_IMG_I420) return Layout::kYuvPixelsToPlanes;
    if (textureFormat != imageFormat) return std::nullopt;
    switch (textureFormat) {
        case ZEL_IMG_444_PACKED:
            return Layout::kRgbPixels;
        case ZEL_IMG_NV12:
        case ZEL_IMG_NV21:
            return plane == 0 ? Layout::kLuma : Layout::kInterleavedChroma;
        case ZEL_IMG_I420:
        case ZEL_IMG_YV12:
            return plane == 0 ? Layout::kLuma : Layout::kFoldedChroma;
        default:
            return std::nullopt;
    }
}

bool HasPlane(const ZelImage& image, int index, int64_t rowBytes) {
    // The stride test also refuses negative strides, since the row lengths passed in are never
    // below 0.
    return image.planes[index].data != nullptr && image.planes[index].stride >= rowBytes;
}

// Whether the texture holds that much, and the image has room for it.
bool Fits(Layout layout, Size texture, const ZelImage& image) {
    const int64_t width = image.width;
    const int height = image.height;
    const bool holdsPixels = width <= texture.width && height <= texture.height;
    // An RGBA texel carries four luma or chroma bytes, so a texture 480 texels wide holds rows of
    // up to 1920 bytes.
    const bool holdsRowBytes = width <= int64_t{texture.width} * kRgbaBytes;
    const bool hasChromaPlanes = HasPlane(image, 1, width / 2) && HasPlane(image, 2, width / 2);
    switch (layout) {
        case Layout::kRgbaPixels:
            return holdsPixels && HasPlane(image, 0, width * kRgbaBytes);
        case Layout::kRgbPixels:
            return holdsPixels && HasPlane(image, 0, width * kRgbBytes);
        case Layout::kYuvPixelsToPlanes:
            return holdsPixels && HasPlane(image, 0, width) && hasChromaPlanes;
        case Layout::kLuma:
            return holdsRowBytes && height <= texture.height && HasPlane(image, 0, width);
        case Layout::kInterleavedChroma:
            return holdsRowBytes && height / 2 <= texture.height && HasPlane(image, 1, width);
        case Layout::kFoldedChroma:
            // Two chroma rows share a texture row, and each plane has half of the texture's rows.
            // An image 1080 high has 540 chroma rows per plane, which take (540 + 1) / 2 = 270
            // texture rows, so the texture must be at least 540 high. The added 1 makes room for
            // an unpaired last row.
            return holdsRowBytes && (height / 2 + 1) / 2 <= texture.height / 2 && hasChromaPlanes;
    }
    return false;
}

uint8_t* RowOf(const ZelImage& image, int plane, int y) {
    // Widened before the multiplication, because the offset in a tall image with a large stride
    // can pass 31 bits.
    return image.planes[plane].data + static_cast<ptrdiff_t>(y) * image.planes[plane].stride;
}

void CopyRows(const Texels& texels, const PlainRows& to) {
    for (int y = 0; y < to.rows; ++y) {
        std::memcpy(to.pixels + static_cast<ptrdiff_t>(y) * to.stride, texels.Row(y), to.rowBytes);
    }
}

// With a 480 x 540 texture, `middle` is 960 and the second half starts at row 270. Chroma row 5 of
// the plane stored there comes from texture row 270 + 2 = 272, from byte 960 on, because 5 is odd.
void UnfoldChroma(const Texels& texels, Size texture, const ZelImage& image) {
    const bool uFirst = image.format == ZEL_IMG_I420;
    const int middle = texture.width * kRgbaBytes / 2;
    for (const int half : {0, 1}) {
        // U fills the first half for both formats, so that half goes to plane 1 of an I420 image
        // but to plane 2 of a YV12 image, which has V in plane 1.
        const int plane = (half == 0) == uFirst ? 1 : 2;
        const int firstRow = half * (texture.height / 2);
        for (int y = 0; y < image.height / 2; ++y) {
            std::memcpy(RowOf(image, plane, y), texels.Row(firstRow + y / 2) + (y % 2) * middle, image.width / 2);
        }
    }
}

// Chroma is the mean of each 2 x 2 texels, rounded down. An odd last row or column is dropped.
void YuvRgbaToPlanar420(const Texels& texels, const ZelImage& image) {
    const Size chromaSize = {image.width / 2, image.height / 2};
    for (int y = 0; y < 2 * chromaSize.height; ++y) {
        const uint8_t* from = texels.Row(y);
        uint8_t* luma = RowOf(image, 0, y);
        for (int x = 0; x < 2 * chromaSize.width; ++x) luma[x] = from[x * kRgbaBytes];
    }
    for (int y = 0; y < chromaSize.height; ++y) {
        for (const int plane : {1, 2}) {
            const uint8_t* upper = texels.Row(2 * y) + plane;
            const uint8_t* lower = texels.Row(2 * y + 1) + plane;
            uint8_t* chroma = RowOf(image, plane, y);
            for (int x = 0; x < chromaSize.width; ++x) {
                const int left = 2 * x * kRgbaBytes;
                const int right = left + kRgbaBytes;
                // The sum is formed in int and is at most 4 * 255 = 1020, so it cannot wrap.
                // Values of 10, 11, 12 and 14 add up to 47, and 47 >> 2 gives 11.
                chroma[x] = static_cast<uint8_t>((upper[left] + upper[right] + lower[left] + lower[right]) >> 2);
            }
        }
    }
}

}  // namespace

ZelStatus CheckDownload(const char* name, const DownloadSource& source, int plane, const ZelImage& image) {
    const std::optional<Layout> layout = LayoutOf(source.format, plane, image.format);
    if (!layout) {
        if (image.format != source.format) {
            ZEL_LOGE("%s: invalid format!", name);
        } else {
            ZEL_LOGE("%s: invalid format: %x", name, static_cast<unsigned>(image.format));
        }
        return ZEL_INVALID_ARG;
    }
    // LayoutOf takes any plane of a 4:2:0 image other than 0 as chroma, so plane 2 gets this far
    // and is refused here. Bad planes and sizes are not logged.
    const bool valid = (plane == 0 || plane == 1) && image.width > 0 && image.height > 0;
    return valid && Fits(*layout, source.size, image) ? ZEL_OK : ZEL_INVALID_ARG;
}

std::optional<PlainRows> AsPlainRows(const DownloadSource& source, int plane, const ZelImage& image) {
    const auto rowsOf = [&image](int index, int rowBytes, int rows) {
        return PlainRows{image.planes[index].data, image.planes[index].stride, rowBytes, rows};
    };
    const std::optional<Layout> layout = LayoutOf(source.format, plane, image.format);
    if (layout == Layout::kRgbaPixels) return rowsOf(0, image.width * kRgbaBytes, image.height);
    if (layout == Layout::kLuma) return rowsOf(0, image.width, image.height);
    if (layout == Layout::kInterleavedChroma) return rowsOf(1, image.width, image.height / 2);
    // RGB pixels end up here as well, because their texels may be four bytes wide and then need
    // their alpha removed.
    return std::nullopt;
}

void Repack(const DownloadSource& source, const Texels& texels, int plane, const ZelImage& image) {
    const std::optional<Layout> layout = LayoutOf(source.format, plane, image.format);
    if (const std::optional<PlainRows> rows = AsPlainRows(source, plane, image)) {
        CopyRows(texels, *rows);
    } else if (layout == Layout::kRgbPixels) {
        CopyRgbRows(texels, SizeOf(image), image.planes[0].data, image.planes[0].stride);
    } else if (layout == Layout::kYuvPixelsToPlanes) {
        YuvRgbaToPlanar420(texels, image);
    } else {
        // Only kFoldedChroma is left, as the check has refused every pair of formats without a
        // layout.
        UnfoldChroma(texels, source.size, image);
    }
}

void CopyRgbRows(const Texels& texels, Size size, uint8_t* pixels, ptrdiff_t stride) {
    for (int y = 0; y < size.height; ++y) {
        const uint8_t* from = texels.Row(y);
        uint8_t* to = pixels + y * stride;
        if (texels.texelBytes == kRgbBytes) {
            std::memcpy(to, from, static_cast<size_t>(size.width) * kRgbBytes);
            continue;
        }
        // Drops the fourth byte of each texel: pixel 2 is read from bytes 8 to 10 and written to
        // bytes 6 to 8.
        for (int x = 0; x < size.width; ++x) std::memcpy(to + x * kRgbBytes, from + x * kRgbaBytes, kRgbBytes);
    }
}

}  // namespace zel::gl
