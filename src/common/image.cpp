/*
 * Works out from a format where the bytes of an image lie, and uses that to check, view, crop,
 * copy and allocate images. The table below gives the bytes per pixel and the place of each
 * component, while PlaneExtent turns a size into bytes and rows for one plane. The views borrow
 * the image's pixels and follow its pointers and strides unchecked, so IsWellFormed has to hold
 * before they are used. Only OwnedImage holds memory.
 */
#include "common/image.h"

#include <algorithm>

namespace zel {
namespace {

// Where a component's first sample lies and how far apart its samples are, in bytes.
struct ComponentPlace {
    int plane = 0;
    int offset = 0;
    int step = 0;  // 0: the format has no such component.
};

struct Layout {
    ZelImageFormat format;
    int bytesPerPixel;
    ComponentPlace y, u, v;
};

// After the bytes per pixel come Y, U and V as plane, offset and step. In NV21 the V samples are
// the even bytes of plane 1 and U the odd ones. Rows that stop early leave steps of 0, so
// ChannelAt gives them no such components.
constexpr Layout kLayouts[] = {
    {ZEL_IMG_NV21, 1, {0, 0, 1}, {1, 1, 2}, {1, 0, 2}},
    {ZEL_IMG_NV12, 1, {0, 0, 1}, {1, 0, 2}, {1, 1, 2}},
    {ZEL_IMG_GRAY, 1, {0, 0, 1}},
    {ZEL_IMG_I420, 1, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}},
    {ZEL_IMG_YV12, 1, {0, 0, 1}, {2, 0, 1}, {1, 0, 1}},
    {ZEL_IMG_422_PLANAR, 1, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}},
    {ZEL_IMG_444_PLANAR, 1, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}},
    {ZEL_IMG_444_PACKED, 3, {0, 0, 3}, {0, 1, 3}, {0, 2, 3}},
    {ZEL_IMG_YUYV, 2, {0, 0, 2}, {0, 1, 4}, {0, 3, 4}},
    {ZEL_IMG_YUYV_ALT, 2, {0, 0, 2}, {0, 1, 4}, {0, 3, 4}},
    {ZEL_IMG_UYVY, 2, {0, 1, 2}, {0, 0, 4}, {0, 2, 4}},
    {ZEL_IMG_444_PACKED4, 4},
    {ZEL_IMG_444_PACKED4_ALT, 4},
    {ZEL_IMG_RGB, 3},
    {kImageRgbAlt, 3},
    {ZEL_IMG_RGBA, 4},
    {kImageRgbaAlt1, 4},
    {kImageRgbaAlt2, 4},
    {kImageRgbaAlt3, 4},
};

Layout LayoutOf(ZelImageFormat format) {
    const auto* found = std::ranges::find(kLayouts, format, &Layout::format);
    return found == std::end(kLayouts) ? Layout{} : *found;
}

Channel<uint8_t> ChannelAt(const ZelImage& image, ComponentPlace place, Size size) {
    if (place.step == 0) return {};
    const ZelPlane& plane = image.planes[place.plane];
    return {plane.data + place.offset, size.width, size.height, plane.stride, place.step};
}

}  // namespace

int BytesPerPixel(ZelImageFormat format) {
    return LayoutOf(format).bytesPerPixel;
}

// For 5 x 3 in NV21, plane 0 has 5 bytes by 3 rows; plane 1 has (5 + 1) >> 1 = 3 pairs, so 6
// bytes, by 2 rows.
Size PlaneExtent(ZelImageFormat format, Size size, int plane) {
    if (plane == 0) return {size.width * BytesPerPixel(format), size.height};
    const int shiftX = ChromaShiftX(format);
    const int shiftY = ChromaShiftY(format);
    return {((size.width + shiftX) >> shiftX) * (IsSemiPlanar(format) ? 2 : 1), (size.height + shiftY) >> shiftY};
}

bool HasPixels(const ZelImage& image) {
    return image.format != 0 && !SizeOf(image).empty() &&
           std::ranges::any_of(image.planes, [](const ZelPlane& plane) { return plane.data && plane.stride != 0; });
}

bool IsWellFormed(const ZelImage& image) {
    const Size size = SizeOf(image);
    if (BytesPerPixel(image.format) == 0 || size.empty() || size.longerSide() > kLongestImageSide) return false;
    // A width of 5 in a 4:2:0 format aligns to 4, so the image is refused.
    if (AlignToChroma(Rect::Of(size), image.format).size() != size) return false;
    for (int i = 0; i < PlaneCountOf(image.format); ++i) {
        if (!image.planes[i].data || image.planes[i].stride < PlaneExtent(image.format, size, i).width) return false;
    }
    return true;
}

Plane<uint8_t> PlaneBytes(const ZelImage& image, int plane) {
    const Size extent = PlaneExtent(image.format, SizeOf(image), plane);
    return {image.planes[plane].data, extent.width, extent.height, image.planes[plane].stride};
}

YuvChannels ChannelsOf(const ZelImage& image) {
    const Layout layout = LayoutOf(image.format);
    const Size chroma{image.width >> ChromaShiftX(image.format), image.height >> ChromaShiftY(image.format)};
    return {ChannelAt(image, layout.y, SizeOf(image)), ChannelAt(image, layout.u, chroma),
            ChannelAt(image, layout.v, chroma)};
}

ZelImage CropImage(const ZelImage& image, const Rect& rect) {
    assert(Rect::Of(SizeOf(image)).Contains(rect));
    ZelImage crop{image.format, rect.width, rect.height};
    for (int i = 0; i < PlaneCountOf(image.format); ++i) {
        // The corner is passed as if it were a size: what would fit left of it and above it is
        // what to skip. At (4, 2), NV21's plane 1 skips 4 bytes and 1 row. An unaligned x of 3
        // would round up and skip 4 as well.
        const Size skipped = PlaneExtent(image.format, {rect.x, rect.y}, i);
        crop.planes[i] = {image.planes[i].stride, PlaneBytes(image, i).Row(skipped.height) + skipped.width};
    }
    return crop;
}

ZelImage GrayImageOf(Plane<const uint8_t> plane) {
    const ZelPlane samples{static_cast<int32_t>(plane.stride), const_cast<uint8_t*>(plane.data)};
    return {ZEL_IMG_GRAY, plane.width, plane.height, {samples}};
}

void CopyChannel(Channel<const uint8_t> source, Channel<uint8_t> destination) {
    assert(source.size() == destination.size());
    for (int32_t y = 0; y < source.height; ++y) {
        const uint8_t* from = source.Row(y);
        uint8_t* to = destination.Row(y);
        // Only bytes of this component are written, so the other one in an interleaved plane
        // survives. I420 to NV12 takes the first branch for Y and the third for U and V.
        if (source.step == 1 && destination.step == 1) {
            std::copy_n(from, source.width, to);
        } else if (source.step == 2 && destination.step == 1) {  // Constant steps let these two use vectors.
            for (int32_t x = 0; x < source.width; ++x) to[x] = from[2 * x];
        } else if (source.step == 1 && destination.step == 2) {
            for (int32_t x = 0; x < source.width; ++x) to[2 * x] = from[x];
        } else {
            for (int32_t x = 0; x < source.width; ++x) to[x * destination.step] = from[x * source.step];
        }
    }
}

Result<OwnedImage> OwnedImage::Create(Allocator& allocator, ZelImageFormat format, Size size) {
    if (size.empty() || size.longerSide() > kLongestImageSide) return ZEL_INVALID_ARG;
    if (BytesPerPixel(format) == 0) return ZEL_FMT_NOT_SUPPORTED;

    uint64_t totalBytes = 0;
    for (int i = 0; i < PlaneCountOf(format); ++i) totalBytes += PlaneExtent(format, size, i).area();
    OwnedImage owned;
    ZEL_TRY_ASSIGN(owned.pixels_, Buffer<uint8_t>::Create(allocator, totalBytes));

    owned.image_ = {format, size.width, size.height};
    uint8_t* next = owned.pixels_.data();
    for (int i = 0; i < PlaneCountOf(format); ++i) {
        const Size extent = PlaneExtent(format, size, i);
        // Uses the extents that were summed above, so the planes fill the block exactly: NV12 at 4
        // x 2 has 8 bytes of luma, and plane 1 starts at byte 8 with 4 more.
        owned.image_.planes[i] = {extent.width, next};
        next += extent.area();
    }
    return owned;
}

}  // namespace zel
