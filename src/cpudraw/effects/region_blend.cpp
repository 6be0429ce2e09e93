#include "cpudraw/effects/region_blend.h"

#include <algorithm>
#include <bit>

#include "common/fixed_point.h"
#include "cpudraw/imaging/views.h"

namespace zel::cpudraw {
namespace {

// With this much, the least difference already drives a pixel to black or white.
constexpr uint32_t kLargestAmount = 255 * 255;

bool IsPacked(ZelImageFormat format) {
    return PlaneCountOf(format) == 1;
}

ZelStatus CheckArguments(const ZelImage& frame, const Rect& rect, Plane<const uint8_t> mask) {
    constexpr ZelImageFormat kFormats[] = {ZEL_IMG_NV12,       ZEL_IMG_NV21, ZEL_IMG_I420, ZEL_IMG_422_PLANAR,
                                           ZEL_IMG_444_PLANAR, ZEL_IMG_YUYV, ZEL_IMG_UYVY};
    if (std::ranges::count(kFormats, frame.format) == 0) return ZEL_NOT_SUPPORTED;
    return IsWellFormed(frame) && LiesInside(rect, SizeOf(frame)) && !mask.empty() ? ZEL_OK : ZEL_INVALID_ARG;
}

// The samples of one component inside a rectangle.
struct ComponentRegion {
    Channel<uint8_t> samples;
    const Curve& curve;
    int shiftX;  // 1 where a sample serves two pixels.
    int shiftY;
};

// Y, U and V.
std::array<ComponentRegion, 3> ComponentRegions(const ZelImage& frame, const Rect& rect, const YuvCurves& curves) {
    const YuvChannels channels = ChannelsOf(frame);
    const int shiftX = ChromaShiftX(frame.format);
    const int shiftY = ChromaShiftY(frame.format);
    const Rect chroma = {rect.x >> shiftX, rect.y >> shiftY, rect.width >> shiftX, rect.height >> shiftY};
    return {{{channels.y.Crop(rect), curves.y, 0, 0},
             {channels.u.Crop(chroma), curves.u, shiftX, shiftY},
             {channels.v.Crop(chroma), curves.v, shiftX, shiftY}}};
}

// `curveInput(value, x, y)` gives what is looked up in the curve for a sample.
template <typename CurveInput>
void BlendPlaneRegion(const ComponentRegion& region, Plane<const uint8_t> mask, Size rectSize, CurveInput curveInput) {
    const int32_t stepXQ10 = (mask.width * 1024 / rectSize.width) << region.shiftX;
    const int32_t stepYQ10 = (mask.height * 1024 / rectSize.height) << region.shiftY;
    const Channel<uint8_t> samples = region.samples;
    const Curve& curve = region.curve;
    for (int32_t y = 0; y < samples.height; ++y) {
        const uint8_t* weights = mask.Row((y * stepYQ10) >> 10);
        uint8_t* row = samples.Row(y);
        for (int32_t x = 0; x < samples.width; ++x) {
            const uint8_t weight = weights[(x * stepXQ10) >> 10];
            if (weight == 0) continue;
            uint8_t& value = row[x * samples.step];
            value = MoveTowards(value, curve[curveInput(value, x, y)], weight);
        }
    }
}

// The mask values at the corners of a block of pixels.
struct BlockCorners {
    int32_t topLeft, topRight, bottomLeft, bottomRight;
};

// The last column of blocks is level along x, and the last row repeats the one above it.
BlockCorners CornersOf(Plane<const uint8_t> mask, int32_t column, int32_t row) {
    const int32_t top = std::clamp(mask.height - 2, 0, row);
    const int32_t bottom = std::min(top + 1, mask.height - 1);
    const int32_t right = std::min(column + 1, mask.width - 1);
    return {mask.At(column, top), mask.At(right, top), mask.At(column, bottom), mask.At(right, bottom)};
}

// Blends the samples under one mask value, which covers 2^shift pixels a side. The weight advances by `pixelsPerSample`
// pixels from sample to sample: 2 for the chroma of a packed frame. In the other layouts it is 1 for halved chroma too,
// whose weights therefore stay nearer to the block's own mask value.
void BlendBlock(Channel<uint8_t> block, const Curve& curve, const BlockCorners& corners, int shift,
                int32_t pixelsPerSample) {
    const int32_t side = 1 << shift;
    const int32_t down = corners.bottomLeft - corners.topLeft;
    const int32_t twist = corners.bottomRight - corners.topRight - down;
    const int32_t shortfall = side - block.width * pixelsPerSample;

    // Weights have 2 x shift bits of fraction.
    int32_t rowWeight = side * side * corners.topLeft;
    int32_t pixelStep = side * (corners.topRight - corners.topLeft);
    for (int32_t y = 0; y < block.height; ++y) {
        uint8_t* row = block.Row(y);
        for (int32_t x = 0; x < block.width; ++x) {
            const uint8_t weight = ClampToByte((rowWeight + x * pixelsPerSample * pixelStep) >> (2 * shift));
            uint8_t& value = row[x * block.step];
            value = MoveTowards(value, curve[value], weight);
        }
        rowWeight += side * down - shortfall * pixelStep;
        pixelStep += twist;
    }
}

void CurvePlaneBilinear(const ComponentRegion& region, Plane<const uint8_t> mask, int shift, bool packed) {
    const Size block = {1 << (shift - region.shiftX), 1 << (shift - region.shiftY)};
    const int32_t pixelsPerSample = packed ? 1 << region.shiftX : 1;
    for (int32_t row = 0; row < mask.height; ++row) {
        for (int32_t column = 0; column < mask.width; ++column) {
            const BlockCorners corners = CornersOf(mask, column, row);
            if ((corners.topLeft | corners.topRight | corners.bottomLeft | corners.bottomRight) == 0) continue;
            const Rect place = Rect::At({column * block.width, row * block.height}, block);
            BlendBlock(region.samples.Crop(place), region.curve, corners, shift, pixelsPerSample);
        }
    }
}

}  // namespace

ZelStatus BlendRegionColor(const ZelImage& frame, const Rect& rect, const YuvCurves& curves, Plane<const uint8_t> mask,
                           const UnsharpMask& sharpening) {
    ZEL_TRY(CheckArguments(frame, rect, mask));
    const Rect even = AlignToChroma(rect, IsPacked(frame.format) ? ZEL_IMG_YUYV : ZEL_IMG_NV12);
    const Plane<const uint8_t> blurred = sharpening.blurredLuma;
    const auto amount = static_cast<int32_t>(std::min(sharpening.amount, kLargestAmount));
    if (amount > 0 && !blurred.bounds().Contains(Rect::Of(even.size()))) return ZEL_INVALID_ARG;

    const auto unchanged = [](uint8_t value, int32_t, int32_t) { return value; };
    const auto sharpened = [amount, blurred](uint8_t value, int32_t x, int32_t y) {
        return ClampToByte((255 * value + amount * (value - blurred.At(x, y))) / 255);
    };
    const auto [luma, u, v] = ComponentRegions(frame, even, curves);
    if (amount > 0) {
        BlendPlaneRegion(luma, mask, rect.size(), sharpened);
    } else {
        BlendPlaneRegion(luma, mask, rect.size(), unchanged);
    }
    for (const ComponentRegion& chroma : {u, v}) {
        if (chroma.curve != IdentityCurve()) BlendPlaneRegion(chroma, mask, rect.size(), unchanged);
    }
    return ZEL_OK;
}

ZelStatus BlendRegionColorBilinear(const ZelImage& frame, const Rect& rect, const YuvCurves& curves,
                                   Plane<const uint8_t> mask) {
    constexpr uint32_t kLargestScale = 256;
    ZEL_TRY(CheckArguments(frame, rect, mask));
    const auto scale = static_cast<uint32_t>(rect.width / mask.width);
    if (scale < 2 || scale > kLargestScale || !std::has_single_bit(scale)) return ZEL_INVALID_ARG;
    const int shift = std::countr_zero(scale);
    if (rect.height >> shift < mask.height) return ZEL_INVALID_ARG;

    for (const ComponentRegion& region : ComponentRegions(frame, rect, curves)) {
        CurvePlaneBilinear(region, mask, shift, IsPacked(frame.format));
    }
    return ZEL_OK;
}

}  // namespace zel::cpudraw
