/*
 * Cuts rectangles out of images, either as narrowed descriptors that share the pixels or as copies
 * with their own memory. The functions check the rectangle against the image before they crop, and
 * the copying ones allocate the result and then fill it plane by plane or channel by channel.
 * SubImageView writes into a plane of the caller's and thins out the samples on the way.
 */
#include "cpudraw/imaging/views.h"

#include "common/resize_image.h"
#include "cpudraw/imaging/box_blur.h"

namespace zel::cpudraw {

Result<ZelImage> SetImageRoi(const ZelImage& image, const Rect& rect) {
    // The lowest bit of the combined value is set as soon as one of the four numbers is odd.
    const bool even = ((rect.x | rect.y | rect.width | rect.height) & 1) == 0;
    if (!even || !Rect::Of(SizeOf(image)).Contains(rect)) return ZEL_INVALID_ARG;
    if (BytesPerPixel(image.format) == 0 || PlaneCountOf(image.format) > 2) return ZEL_FMT_NOT_SUPPORTED;
    return CropImage(image, rect);
}

Result<OwnedImage> CopyImageRoi(Allocator& allocator, const Rect& rect, const ZelImage& source) {
    if (!HasPixels(source) || !LiesInside(rect, SizeOf(source))) return ZEL_INVALID_ARG;
    const Rect aligned = AlignToChroma(rect, source.format);
    ZEL_TRY_ASSIGN(OwnedImage copy, OwnedImage::Create(allocator, source.format, aligned.size()));
    ZEL_TRY(CopyImage(CropImage(source, aligned), copy.view()));
    return copy;
}

ZelStatus CopyImage(const ZelImage& source, const ZelImage& destination) {
    if (!HasPixels(source) || !HasPixels(destination)) return ZEL_INVALID_ARG;
    if (source.format != destination.format || SizeOf(source) != SizeOf(destination)) return ZEL_INVALID_ARG;
    if (!IsWellFormed(source) || !IsWellFormed(destination)) return ZEL_OK;
    for (int plane = 0; plane < PlaneCountOf(source.format); ++plane) {
        CopyPlane(PlaneBytes(source, plane), PlaneBytes(destination, plane));
    }
    return ZEL_OK;
}

Result<OwnedPlane<uint8_t>> ExtractChannelBlurred(Allocator& allocator, const ZelImage& source, const Rect& rect,
                                                  int32_t kernel) {
    if (!LiesInside(rect, SizeOf(source))) return ZEL_INVALID_ARG;
    const YuvChannels channels = ChannelsOf(source);
    if (channels.u.empty()) return ZEL_NOT_SUPPORTED;

    ZEL_TRY_ASSIGN(auto luma, OwnedPlane<uint8_t>::Create(allocator, rect.size()));
    CopyChannel(channels.y.Crop(rect), Channel<uint8_t>::Of(luma.view()));
    // The blur works on the new plane, so the source image keeps its pixels.
    ZEL_TRY(BlurGraySmoothly(allocator, luma.view(), kernel));
    return luma;
}

ZelStatus SubImageView(const ZelImage& image, YuvComponent component, const Rect& rect, Plane<uint8_t> destination) {
    const YuvChannels channels = ChannelsOf(image);
    if (channels.u.empty()) return ZEL_INVALID_ARG;
    if (destination.empty()) return ZEL_OK;
    if (!LiesInside(rect, SizeOf(image))) return ZEL_INVALID_ARG;

    const bool luma = component == YuvComponent::kY;
    const Channel<uint8_t> source = luma ? channels.y : component == YuvComponent::kU ? channels.u : channels.v;
    const int shiftX = luma ? 0 : ChromaShiftX(image.format);
    const int shiftY = luma ? 0 : ChromaShiftY(image.format);
    // Steps are whole and counted in the component's own samples: 640 luma pixels into 80 columns
    // give 8, or 4 for chroma halved in width. A destination wider than the rectangle gets step 0
    // and repeats one sample.
    const int32_t columnStep = (rect.width / destination.width) >> shiftX;
    const int32_t rowStep = (rect.height / destination.height) >> shiftY;
    // In a packed layout an odd column takes its chroma from the next pair of pixels.
    const int32_t left = (rect.x + (PlaneCountOf(image.format) == 1 ? shiftX : 0)) >> shiftX;
    const int32_t top = rect.y >> shiftY;
    // Rounding an odd packed column up can leave the channel: in an image 640 wide, x = 639 gives
    // left = 320, one past the last pair. Rows need no such test, because `top` is rounded down
    // and the steps stay within the rectangle.
    if (!source.bounds().Contains(Point{left + (destination.width - 1) * columnStep, top})) return ZEL_INVALID_ARG;

    // The crop runs to the channel's far edges, and the steps carry no fraction: a step of 4
    // becomes 262144, and column 3 reads the sample 12 after `left`.
    ResizeRows(source.Crop(Rect::FromEdges(left, top, source.width, source.height)), Channel<uint8_t>::Of(destination),
               {static_cast<uint32_t>(columnStep) << 16, static_cast<uint32_t>(rowStep) << 16});
    return ZEL_OK;
}

}  // namespace zel::cpudraw
