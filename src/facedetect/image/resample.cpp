#include "facedetect/image/resample.h"

#include "facedetect/image/sine.h"

namespace zel::facedetect {
namespace {

constexpr uint8_t kOutsideLuma = 128;

template <int kFactor>
void Decimate(ConstWorkingImage source, WorkingImage destination, Rect region) {
    const int32_t width = region.width;
    for (int32_t y = region.y; y < region.y + region.height; ++y) {
        const uint8_t* from = source.luma.Row(kFactor * y) + kFactor * region.x;
        uint8_t* to = destination.luma.Row(y) + region.x;
        for (int32_t x = 0; x < width; ++x) to[x] = from[kFactor * x];
    }
    if (destination.lumaOnly()) return;
    for (int32_t row = 0; row < region.height / 2; ++row) {
        const uint8_t* from = source.pairs.Row(kFactor * (region.y / 2 + row)) + kFactor * region.x;
        uint8_t* to = destination.pairs.Row(region.y / 2 + row) + region.x;
        for (int32_t pair = 0; pair < width / 2; ++pair) {
            to[2 * pair] = from[2 * kFactor * pair];
            to[2 * pair + 1] = from[2 * kFactor * pair + 1];
        }
    }
}

// Positions are 16.16 source pixels.
uint8_t SampleNearest(Plane<const uint8_t> source, int64_t x, int64_t y) {
    const int64_t column = x >> 16;
    const int64_t row = y >> 16;
    if (column < 0 || row < 0 || column >= source.width || row >= source.height) return kOutsideLuma;
    return source.Row(static_cast<int32_t>(row))[column];
}

uint8_t SampleBilinear(Plane<const uint8_t> source, int64_t x, int64_t y) {
    const int64_t column = x >> 16;
    const int64_t row = y >> 16;
    if (column < 0 || row < 0 || column >= source.width - 1 || row >= source.height - 1) return kOutsideLuma;
    const uint8_t* upper = source.Row(static_cast<int32_t>(row)) + column;
    const uint8_t* lower = upper + source.stride;
    const auto fractionX = static_cast<int32_t>(x & 0xffff);
    const auto fractionY = static_cast<int32_t>(y & 0xffff);
    return static_cast<uint8_t>(
        Interpolate(Interpolate(upper[0], upper[1], fractionX), Interpolate(lower[0], lower[1], fractionX), fractionY));
}

template <auto kSample>
void WalkCrop(Plane<const uint8_t> source, Plane<uint8_t> crop, const CropPlacement& placement) {
    const int64_t cosine = FdCos(placement.angle);
    const int64_t sine = FdSin(placement.angle);
    const int64_t stepX = (cosine * placement.scale) >> 10;
    const int64_t stepY = (sine * placement.scale) >> 10;
    const int64_t startX = int64_t{placement.start.x} - placement.centre.x;
    const int64_t startY = int64_t{placement.start.y} - placement.centre.y;
    const int64_t originX = cosine * startX - sine * startY + (int64_t{placement.centre.x} << 16);
    const int64_t originY = sine * startX + cosine * startY + (int64_t{placement.centre.y} << 16);

    for (int32_t row = 0; row < crop.height; ++row) {
        uint8_t* pixels = crop.Row(row);
        int64_t x = originX - row * stepY;
        int64_t y = originY + row * stepX;
        for (int32_t column = 0; column < crop.width; ++column, x += stepX, y += stepY) {
            pixels[column] = kSample(source, x, y);
        }
    }
}

}  // namespace

void FdDownscale(ConstWorkingImage source, WorkingImage destination, int shift, Rect region) {
    if (shift == 1) {
        Decimate<2>(source, destination, region);
    } else {
        Decimate<4>(source, destination, region);
    }
}

void FdDownscale(ConstWorkingImage source, WorkingImage destination, int shift) {
    FdDownscale(source, destination, shift, destination.luma.bounds());
}

void FdRotateCrop(Plane<const uint8_t> source, Plane<uint8_t> crop, const CropPlacement& placement) {
    if (placement.scale == 1024 && IsRightAngle(placement.angle)) {
        WalkCrop<SampleNearest>(source, crop, placement);
    } else {
        WalkCrop<SampleBilinear>(source, crop, placement);
    }
}

}  // namespace zel::facedetect
