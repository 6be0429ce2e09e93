/*
 * Checks the caller's image and brings it into the working layout. TakeInImage borrows the
 * caller's pixels if they already have that layout and the scan cycle permits it, and otherwise
 * extracts them into the target buffer. At a reduced working size it then decimates that buffer
 * into the working image. It tests nothing itself and relies on an image that CheckImage accepts.
 */
#include "facedetect/image_intake.h"

#include "facedetect/image/extract_region.h"
#include "facedetect/image/format_info.h"
#include "facedetect/image/resample.h"

namespace zel::facedetect {
namespace {

int32_t MinimumStride(FormatInfo format, int plane, int32_t width) {
    const int32_t evenWidth = width & ~1;
    // With three planes a chroma row holds half the width: 641 pixels need 640 bytes for luma and
    // 320 for each chroma plane.
    if (format.planeCount() > 1) return format.planeCount() == 3 && plane > 0 ? width / 2 : evenWidth;
    const bool pixelsComeInPairs = format.id() >= FD_FMT_YUYV && format.id() <= FD_FMT_Y1VY0U;
    return (pixelsComeInPairs ? evenWidth : width) * format.bitsPerPixel() / 8;
}

// The image itself, if it is NV21 without gaps.
std::optional<ConstWorkingImage> AsWorkingImage(const FdImage& image) {
    // An odd height is kept, because the chroma starts after all the luma rows; Borrow later crops
    // the view to the buffer's even size.
    const Size size{SizeOf(image).width & ~1, SizeOf(image).height};
    const FdImagePlane& luma = image.planes[0];
    const FdImagePlane& pairs = image.planes[1];
    const bool contiguous = (image.format & kFormatIdMask) == FD_FMT_NV21 && luma.stride == size.width &&
                            pairs.stride == size.width && pairs.pixels == luma.pixels + size.area();
    if (!contiguous) return std::nullopt;
    return ConstWorkingImage::Contiguous(luma.pixels, size);
}

}  // namespace

ZelStatus CheckImage(const FdImage& image) {
    if (image.size < offsetof(FdImage, fieldOfView)) return ZEL_INVALID_ARG;
    const uint32_t id = image.format & kFormatIdMask;
    if (id == FD_FMT_NONE || id > kLastFormatId) return ZEL_INVALID_ARG;
    for (const uint32_t side : {image.width, image.height}) {
        if (side == 0 || side > kMaxImageSide) return ZEL_INVALID_ARG;
    }
    const FormatInfo format = FdFormatInfo(id);
    for (int plane = 0; plane < format.planeCount(); ++plane) {
        const auto [stride, pixels] = image.planes[plane];
        if (!pixels || stride < MinimumStride(format, plane, SizeOf(image).width)) return ZEL_INVALID_ARG;
    }
    return ZEL_OK;
}

void TakeInImage(FdContext& context, const FdImage& image) {
    const int shift = context.geometry.shift;
    const ScanCycle& cycle = context.cycle;
    ImageBuffer& workImage = context.images.current.workImage;
    ImageBuffer& target = shift == 0 ? workImage : context.images.fullImage;

    // The first frame of a longer cycle is kept for the later ones, so borrowing it would save nothing.
    const bool mayBorrow = cycle.framesPerScan == 1 || (cycle.scanFrame > 0 && !cycle.isOver());
    const std::optional<ConstWorkingImage> borrowed = mayBorrow ? AsWorkingImage(image) : std::nullopt;
    // Borrowing at full resolution copies and shrinks nothing, so keeping to the faces would gain
    // nothing there. With a reduced frame the region still limits the downscale.
    context.call.useFaceRoi =
        context.settings.video() && context.faceLimitReached() && !context.faceRoi.empty() && !(borrowed && shift == 0);
    const Rect region = Intersection(context.takenRegion(), workImage.bounds());

    if (borrowed) {
        target.Borrow(*borrowed);
    } else {
        // The region is in working pixels: with shift 2, x 10 and width 40 become 40 and 160.
        const Rect source{region.x << shift, region.y << shift, region.width << shift, region.height << shift};
        // view() prefers a borrowed image, so one left from an earlier call would hide the pixels
        // extracted here.
        FdExtractRegion(image, context.call.useFaceRoi ? source : target.bounds(), target.own());
    }
    if (shift > 0) FdDownscale(target.view(), workImage.own(), shift, region);
}

}  // namespace zel::facedetect
