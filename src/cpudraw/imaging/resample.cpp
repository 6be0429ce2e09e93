/*
 * Resizes images and turns single planes, going from each destination pixel back to the source, so
 * that no destination pixel is left unwritten. The image resizers first split source and
 * destination into matching lists of strided channels, which lets one loop serve planar,
 * interleaved and packed layouts. The bilinear path mixes four neighbours at Q8 positions; the
 * nearest path picks one sample through Q16 steps and treats a separate luma plane apart from the
 * rest. Rotation sizes its new plane with RotatedSize and then looks up each pixel through the
 * inverse turn.
 */
#include "cpudraw/imaging/resample.h"

#include <algorithm>

#include "common/fixed_point.h"
#include "common/resize_image.h"
#include "common/static_vector.h"
#include "common/trigonometry.h"
#include "cpudraw/imaging/views.h"

namespace zel::cpudraw {
namespace {

// Each byte of a pixel, or each of Y, U and V.
using Components = StaticVector<Channel<uint8_t>, 4>;

// Two images of one format give their channels in the same order, so callers may pair them by
// index. For RGB, channel i starts at byte i and steps over whole pixels.
Components ComponentsOf(const ZelImage& image) {
    Components components;
    if (FamilyOf(image.format) == FormatFamily::kRgb) {
        const ZelPlane& plane = image.planes[0];
        const int bytes = BytesPerPixel(image.format);
        for (int i = 0; i < bytes; ++i) {
            components.push_back({plane.data + i, image.width, image.height, plane.stride, bytes});
        }
        return components;
    }
    const YuvChannels yuv = ChannelsOf(image);
    for (const Channel<uint8_t>& channel : {yuv.y, yuv.u, yuv.v}) {
        // Empty channels are left out, so the resizing loops need no test for missing chroma.
        if (!channel.empty()) components.push_back(channel);
    }
    return components;
}

// The two samples about a Q8 position, and the weight of the second.
struct Taps {
    // Position 640 is 2.5 samples in: first 2, second 3, weight 128. A whole position such as 512
    // gives 2 twice with weight 0. Past the last sample, `second` is held at count - 1, so the
    // edge repeats instead of being read beyond.
    Taps(int32_t position, int32_t count)
        : first(position >> 8), second(std::min((position + 255) >> 8, count - 1)), weight(position & 255) {}

    int32_t first, second, weight;
};

void ResizeChannelBilinear(Channel<const uint8_t> source, Channel<uint8_t> destination) {
    ResizeBilinearPart(source, destination.size(), {}, destination);
}

// Half a step is added to reach the centre: at a step of 2.0 (131072) columns 0 and 1 read samples
// 1 and 3, where the corners would be 0 and 2.
void ResizePlaneNearest(Plane<const uint8_t> source, Plane<uint8_t> destination, SamplingSteps steps) {
    for (int32_t y = 0; y < destination.height; ++y) {
        const uint8_t* row = source.Row(static_cast<int32_t>((y * steps.y + steps.y / 2) >> 16));
        uint8_t* resized = destination.Row(y);
        for (int32_t x = 0; x < destination.width; ++x) resized[x] = row[(x * steps.x + steps.x / 2) >> 16];
    }
}

int32_t RoundPosition(int64_t positionQ16) {
    return static_cast<int32_t>(RoundShift(positionQ16 + (positionQ16 < 0), 16));
}

}  // namespace

// The steps come from the full `size`, not from the destination, so parts computed separately
// match the whole and meet without a seam. `size` must not be zero, and origin plus destination
// must stay within it. Since the steps are rounded down, the first tap then stays inside the
// source: 640 to 480 gives 341, and column 479 lands at 163339, in sample 638.
void ResizeBilinearPart(Channel<const uint8_t> source, Size size, Point origin, Channel<uint8_t> destination) {
    const int32_t stepX = source.width * 256 / size.width;
    const int32_t stepY = source.height * 256 / size.height;
    // The result is scaled up by 256 and not yet rounded: 10 and 20 at weight 64 give 3200, which
    // is 12.5 * 256. Two nested mixes reach at most 255 * 65536, which fits in 32 bits, and
    // rounding happens once, at the end.
    const auto mix = [](int32_t first, int32_t second, int32_t weight) {
        return first * 256 + (second - first) * weight;
    };

    for (int32_t y = 0; y < destination.height; ++y) {
        const Taps rows((origin.y + y) * stepY, source.height);
        const uint8_t* upper = source.Row(rows.first);
        const uint8_t* lower = source.Row(rows.second);
        uint8_t* resized = destination.Row(y);
        for (int32_t x = 0; x < destination.width; ++x) {
            const Taps columns((origin.x + x) * stepX, source.width);
            const int32_t left = columns.first * source.step;
            const int32_t right = columns.second * source.step;
            const int32_t value = mix(mix(upper[left], upper[right], columns.weight),
                                      mix(lower[left], lower[right], columns.weight), rows.weight);
            resized[x * destination.step] = static_cast<uint8_t>(RoundShift(value, 16));
        }
    }
}

ZelStatus ResizeBilinear(const ZelImage& source, const ZelImage& destination) {
    if (!HasPixels(source) || !HasPixels(destination) || source.format != destination.format) return ZEL_INVALID_ARG;
    // Equal sizes are copied before the list of formats is consulted, so the list restricts only
    // real resizing.
    if (SizeOf(source) == SizeOf(destination)) return CopyImage(source, destination);

    constexpr ZelImageFormat kFormats[] = {ZEL_IMG_NV12, ZEL_IMG_NV21,       ZEL_IMG_GRAY,
                                           ZEL_IMG_YUYV, ZEL_IMG_444_PACKED, ZEL_IMG_RGB};
    if (std::ranges::count(kFormats, source.format) == 0) return ZEL_FMT_NOT_SUPPORTED;
    if (!IsWellFormed(source) || !IsWellFormed(destination)) return ZEL_INVALID_ARG;

    const Components from = ComponentsOf(source);
    const Components to = ComponentsOf(destination);
    // Each channel derives its steps from its own dimensions, so reduced chroma needs no special
    // case.
    for (size_t i = 0; i < from.size(); ++i) ResizeChannelBilinear(from[i], to[i]);
    return ZEL_OK;
}

Result<OwnedImage> ResizeNearest(Allocator& allocator, const ZelImage& source, Size size) {
    if (!HasPixels(source) || AlignToChroma(Rect::Of(size), source.format).size() != size) return ZEL_INVALID_ARG;
    ZEL_TRY_ASSIGN(OwnedImage resized, OwnedImage::Create(allocator, source.format, size));
    if (!IsWellFormed(source)) return ZEL_INVALID_ARG;
    // Only the width is compared. CopyImage refuses images of different sizes, so a wider image,
    // or one of equal width but another height, ends in ZEL_INVALID_ARG.
    if (size.width >= source.width) {
        ZEL_TRY(CopyImage(source, resized.view()));
        return resized;
    }
    if (BytesPerPixel(source.format) == 4 && source.format != ZEL_IMG_RGBA) return ZEL_FMT_NOT_SUPPORTED;

    const SamplingSteps steps = SamplingSteps::Between(SizeOf(source), size);
    // A separate luma plane is the first component. It is done here with centre sampling, so the
    // loop below starts at 1; for packed formats it starts at 0 and covers everything.
    const bool hasLumaPlane = BytesPerPixel(source.format) == 1;
    if (hasLumaPlane) ResizePlaneNearest(LumaPlane(source), LumaPlane(resized.view()), steps);
    const Components from = ComponentsOf(source);
    const Components to = ComponentsOf(resized.view());
    for (size_t i = hasLumaPlane ? 1 : 0; i < from.size(); ++i) ResizeRows(from[i], to[i], steps);
    return resized;
}

// The absolute values make the box the same in every quadrant. A quarter turn of 640 x 480 gives
// 480 x 640; 45 degrees turns 100 x 100 into 141 x 141.
Size RotatedSize(int32_t degrees, Size size) {
    const int64_t cosine = std::abs(CosQ16(-degrees));
    const int64_t sine = std::abs(SinQ16(-degrees));
    return {static_cast<int32_t>(RoundShift(cosine * size.width + sine * size.height, 16)),
            static_cast<int32_t>(RoundShift(cosine * size.height + sine * size.width, 16))};
}

Result<OwnedPlane<uint8_t>> RotatePlane(Allocator& allocator, int32_t degrees, Plane<const uint8_t> source) {
    if (source.empty()) return ZEL_INVALID_ARG;
    ZEL_TRY_ASSIGN(auto turned, OwnedPlane<uint8_t>::Create(allocator, RotatedSize(degrees, source.size())));

    // Kept in 64 bits, because a Q16 factor times a pixel offset can exceed 32.
    const int64_t cosine = CosQ16(-degrees);
    const int64_t sine = SinQ16(-degrees);
    const Plane<uint8_t> destination = turned.view();
    for (int32_t y = 0; y < destination.height; ++y) {
        for (int32_t x = 0; x < destination.width; ++x) {
            // Offsets are taken from the centre of each plane, as the two differ in size. At 90
            // degrees the sine here is -65536, so the pixel 10 to the right of the centre reads
            // the one 10 below it: the bottom edge turns to the right.
            const Point offset = Point{x, y} - destination.bounds().centre();
            const Point from = source.bounds().centre() + Point{RoundPosition(cosine * offset.x + sine * offset.y),
                                                                RoundPosition(cosine * offset.y - sine * offset.x)};
            destination.At(x, y) = source.bounds().Contains(from) ? source.At(from.x, from.y) : 0;
        }
    }
    return turned;
}

}  // namespace zel::cpudraw
