#include "facedetect/image/integral_image.h"

#include "facedetect/image/tone_curves.h"

namespace zel::facedetect {
namespace {

constexpr int64_t kMaxUnshiftedPixels = 66051;  // times 255 squared, this still fits in 32 bits
constexpr int32_t kMaxAreaShift = 11;

template <typename Tone>
void BuildRows(Plane<const uint8_t> luma, Rect region, const IntegralOptions& options, const IntegralImages& images,
               Tone tone) {
    const int32_t width = region.width;
    const int32_t areaShift = options.areaShift;
    for (int32_t y = region.y; y < region.y + region.height; ++y) {
        const uint8_t* pixels = luma.Row(y) + region.x;
        uint32_t* sums = images.integral.Row(y) + region.x;
        uint32_t* squares = images.integralSq.Row(y) + region.x;

        uint32_t sum = 0;
        uint32_t square = 0;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t value = tone(pixels[x]);
            sum += value;
            square += value * value;
            sums[x] = sum;
            squares[x] = square;
        }

        if (y == region.y && !(options.continuesBand && y > 0)) {
            for (int32_t x = 0; x < width; ++x) squares[x] >>= areaShift;
            continue;
        }
        const uint32_t* sumsAbove = images.integral.Row(y - 1) + region.x;
        const uint32_t* squaresAbove = images.integralSq.Row(y - 1) + region.x;
        for (int32_t x = 0; x < width; ++x) sums[x] += sumsAbove[x];
        for (int32_t x = 0; x < width; ++x) squares[x] = (squares[x] >> areaShift) + squaresAbove[x];
    }
}

}  // namespace

int32_t AreaShift(Size size) {
    const int64_t pixels = size.area();
    int32_t shift = 0;
    while (shift < kMaxAreaShift && (pixels >> shift) > kMaxUnshiftedPixels) ++shift;
    return shift;
}

void FdBuildIntegralImages(Plane<const uint8_t> luma, Rect region, const IntegralOptions& options,
                           const IntegralImages& images) {
    if (const Curve* curve = FdToneCurves(options.toneCurve)) {
        BuildRows(luma, region, options, images, [curve](uint8_t value) { return (*curve)[value]; });
    } else {
        BuildRows(luma, region, options, images, [](uint8_t value) { return value; });
    }
}

}  // namespace zel::facedetect
