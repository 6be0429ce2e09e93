// What a ZelImage's format says about its bytes, views of its components, and the owner of an image's pixels.
#pragma once

#include <cstdint>

#include "common/allocator.h"
#include "common/geometry.h"
#include "common/plane.h"
#include "common/yuv.h"
#include "zel/zel.h"

namespace zel {

// Positions inside an image fit 16.16.
inline constexpr int32_t kLongestImageSide = 65535;

// RGB layouts that only work images have.
inline constexpr ZelImageFormat kImageRgbAlt = 0x50000009;  // Three bytes a pixel; the rest have four.
inline constexpr ZelImageFormat kImageRgbaAlt1 = 0x50000003;
inline constexpr ZelImageFormat kImageRgbaAlt2 = 0x5000000B;
inline constexpr ZelImageFormat kImageRgbaAlt3 = 0x5000000C;

enum class FormatFamily : uint32_t { k444 = 1, k422 = 2, k420 = 3, kGray = 4, kRgb = 5 };

constexpr FormatFamily FamilyOf(ZelImageFormat format) {
    return static_cast<FormatFamily>(format >> 28);
}

constexpr int PlaneCountOf(ZelImageFormat format) {
    return static_cast<int>((format >> 20) & 3) + 1;
}

// 1 where the chroma has half the luma's resolution, else 0.
constexpr int ChromaShiftX(ZelImageFormat format) {
    return FamilyOf(format) == FormatFamily::k422 || FamilyOf(format) == FormatFamily::k420;
}
constexpr int ChromaShiftY(ZelImageFormat format) {
    return FamilyOf(format) == FormatFamily::k420;
}

constexpr bool IsSemiPlanar(ZelImageFormat format) {
    return format == ZEL_IMG_NV12 || format == ZEL_IMG_NV21;
}

// Rounds down to the nearest position at which a chroma sample begins.
constexpr Point AlignToChroma(Point point, ZelImageFormat format) {
    return {point.x & ~ChromaShiftX(format), point.y & ~ChromaShiftY(format)};
}

// Rounds the corner and the size down, each by itself.
constexpr Rect AlignToChroma(const Rect& rect, ZelImageFormat format) {
    const Point extent = AlignToChroma(Point{rect.width, rect.height}, format);
    return Rect::At(AlignToChroma(rect.origin(), format), {extent.x, extent.y});
}

constexpr Size SizeOf(const ZelImage& image) {
    return {image.width, image.height};
}

// Of plane 0; 0 for an unknown format.
int BytesPerPixel(ZelImageFormat format);

// The bytes in a row and the number of rows of one plane; half sizes round up.
Size PlaneExtent(ZelImageFormat format, Size size, int plane);

// Whether the image has a size, a format and at least one plane with a pointer and a stride.
bool HasPixels(const ZelImage& image);

// Whether every pixel can be addressed: a known format, legal sides that the format's chroma divides, and
// each of its planes present with a stride of at least a row.
bool IsWellFormed(const ZelImage& image);

// One plane as rows of bytes, whatever they hold.
Plane<uint8_t> PlaneBytes(const ZelImage& image, int plane);

// Plane 0 of a planar, semi-planar or grey image.
inline Plane<uint8_t> LumaPlane(const ZelImage& image) {
    return {image.planes[0].data, image.width, image.height, image.planes[0].stride};
}

// The components of a YUV image in any layout. Half sizes round down.
struct YuvChannels {
    Channel<uint8_t> y, u, v;
};

// A grey image has only `y`; an RGB, four-byte or unknown format has none.
YuvChannels ChannelsOf(const ZelImage& image);

// The colour of any pixel of a YUV image, whatever its layout.
class YuvPixels {
public:
    explicit YuvPixels(const ZelImage& image)
        : channels_(ChannelsOf(image)), shiftX_(ChromaShiftX(image.format)), shiftY_(ChromaShiftY(image.format)) {}

    Yuv At(int32_t x, int32_t y) const {
        const Point chroma{x >> shiftX_, y >> shiftY_};
        return {channels_.y.At(x, y), channels_.u.At(chroma.x, chroma.y), channels_.v.At(chroma.x, chroma.y)};
    }

private:
    YuvChannels channels_;
    int shiftX_;
    int shiftY_;
};

// A view of `rect`, which lies inside the image and is aligned to its chroma.
ZelImage CropImage(const ZelImage& image, const Rect& rect);

// A grey image over the plane's samples. Whoever receives it must not write to a constant plane.
ZelImage GrayImageOf(Plane<const uint8_t> plane);

// The two have the same size and do not overlap.
void CopyChannel(Channel<const uint8_t> source, Channel<uint8_t> destination);

// An image with packed planes, back to back in one block of an allocator's memory.
class OwnedImage {
public:
    OwnedImage() = default;
    OwnedImage(OwnedImage&& other) noexcept { *this = std::move(other); }
    OwnedImage& operator=(OwnedImage&& other) noexcept {
        pixels_ = std::move(other.pixels_);
        image_ = std::exchange(other.image_, {});
        return *this;
    }

    // The pixels are not initialised. An empty size gives ZEL_INVALID_ARG, an unknown format ZEL_FMT_NOT_SUPPORTED.
    static Result<OwnedImage> Create(Allocator& allocator, ZelImageFormat format, Size size);

    bool empty() const { return pixels_.empty(); }
    Size size() const { return SizeOf(image_); }
    const ZelImage& view() const { return image_; }
    std::span<uint8_t> bytes() const { return pixels_.span(); }

private:
    Buffer<uint8_t> pixels_;
    ZelImage image_{};
};

}  // namespace zel
