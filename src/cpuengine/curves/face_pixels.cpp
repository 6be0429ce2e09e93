/*
 * Picks the face to measure and copies it into a small RGB crop. CropToRgb clips the rectangle to
 * the image, scales its size, and takes one source pixel for each crop pixel without averaging.
 * The returned plane points into the caller's storage, so it is valid only as long as that is.
 */
#include "cpuengine/curves/face_pixels.h"

#include "common/resize_image.h"

namespace zel::cpuengine {
namespace {

// Rounded up to whole chroma samples.
Size CropSize(Size source, ZelImageFormat format) {
    // A source of 300 by 190 becomes 100 by 63, or 100 by 64 where chroma is halved vertically. As
    // kCropSide is even, rounding up cannot outgrow the storage.
    const int32_t width = source.width * kCropSide / source.longerSide();
    const int32_t height = source.height * kCropSide / source.longerSide();
    return {width + (width & ChromaShiftX(format)), height + (height & ChromaShiftY(format))};
}

}  // namespace

const CorrectionFace& LargestFace(std::span<const CorrectionFace> faces) {
    const CorrectionFace* largest = &faces.front();
    for (const CorrectionFace& face : faces) {
        // Size means the longer side, not the area: 120 by 40 beats 100 by 100.
        if (face.rect.size().longerSide() >= largest->rect.size().longerSide()) largest = &face;
    }
    return *largest;
}

Plane<Rgb> CropToRgb(const ZelImage& image, const Rect& rect, CropPixels& storage) {
    const Channel<const uint8_t> luma = ChannelsOf(image).y;
    const Rect source = Intersection(rect, luma.bounds());
    if (source.empty()) return {};
    const auto crop = Plane<Rgb>::Packed(storage.data(), CropSize(source.size(), image.format));
    // A thin source can divide down to nothing: 300 by 2 gives a height of 200 / 300 = 0.
    if (crop.empty()) return {};

    const SamplingSteps steps = SamplingSteps::Between(source.size(), crop.size());
    const auto sourceOf = [&](Point point) {
        return source.origin() +
               Point{static_cast<int32_t>(point.x * steps.x >> 16), static_cast<int32_t>(point.y * steps.y >> 16)};
    };
    const YuvPixels pixels(image);
    for (int32_t y = 0; y < crop.height; ++y) {
        for (int32_t x = 0; x < crop.width; ++x) {
            // The crop is subsampled as the image is: pixels that share their chroma take that of the first.
            const Point chromaAt = sourceOf(AlignToChroma(Point{x, y}, image.format));
            const Point lumaAt = sourceOf({x, y});
            Yuv color = image.format == ZEL_IMG_GRAY ? Yuv{0, kNeutralChroma, kNeutralChroma}
                                                     : pixels.At(chromaAt.x, chromaAt.y);
            color.y = luma.At(lumaAt.x, lumaAt.y);
            crop.At(x, y) = FloorToRgb(color);
        }
    }
    return crop;
}

}  // namespace zel::cpuengine
