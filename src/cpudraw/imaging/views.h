// Rectangles of an image: views, copies and single components.
#pragma once

#include <cstdint>

#include "common/image.h"

namespace zel::cpudraw {

// Narrows a descriptor to `rect`, without a copy. ZEL_INVALID_ARG unless the rectangle is even and lies inside the
// image; ZEL_FMT_NOT_SUPPORTED for a layout of three planes.
Result<ZelImage> SetImageRoi(const ZelImage& image, const Rect& rect);

// A new image of `rect`, rounded down to the chroma's grid. ZEL_INVALID_ARG if that is empty or not inside the source.
Result<OwnedImage> CopyImageRoi(Allocator& allocator, const Rect& rect, const ZelImage& source);

// Between two images of one format and size, with any strides.
ZelStatus CopyImage(const ZelImage& source, const ZelImage& destination);

// The luma of `rect`, under BlurGraySmoothly.
Result<OwnedPlane<uint8_t>> ExtractChannelBlurred(Allocator& allocator, const ZelImage& source, const Rect& rect,
                                                  int32_t kernel);

enum class YuvComponent { kY, kU, kV };

// Fills `destination` with one component of `rect` (in luma pixels), taking every n-th sample, where n is the whole
// number of times that the destination fits into the rectangle.
ZelStatus SubImageView(const ZelImage& image, YuvComponent component, const Rect& rect, Plane<uint8_t> destination);

// Moves the corner to the nearest pixel of the image and cuts what then reaches beyond the image. Unlike an
// intersection, it keeps the size of a rectangle that began left of or above the image.
constexpr Rect ClampInto(const Rect& rect, Size image) {
    const int32_t x = std::clamp(rect.x, 0, image.width - 1);
    const int32_t y = std::clamp(rect.y, 0, image.height - 1);
    return {x, y, std::clamp(rect.width, 0, image.width - x), std::clamp(rect.height, 0, image.height - y)};
}

// Whether the two overlap, or share an edge or a corner.
constexpr bool Touch(const Rect& a, const Rect& b) {
    return std::max(a.x, b.x) <= std::min(a.right(), b.right()) &&
           std::max(a.y, b.y) <= std::min(a.bottom(), b.bottom());
}

// Whether `rect` has pixels, and all of them lie in the image.
constexpr bool LiesInside(const Rect& rect, Size image) {
    return !rect.empty() && Rect::Of(image).Contains(rect);
}

}  // namespace zel::cpudraw
