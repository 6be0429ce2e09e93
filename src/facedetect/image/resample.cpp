/*
 * Shrinks images by dropping pixels, and cuts turned and scaled crops out of a luma plane. For a
 * crop, WalkCrop turns the placement into a start point and steps in 16.16 source pixels, fills
 * what falls outside the source with kOutsideLuma and hands the rest of each row to a sampler. The
 * samplers check no bounds themselves, so they depend on that clipping.
 */
#include "facedetect/image/resample.h"

#include <cstring>

#include "facedetect/image/sine.h"

namespace zel::facedetect {
namespace {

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
        // Offsets here are in bytes, two for each pair. An even region.x keeps V first: with
        // factor 2 and region.x 4, destination pair 2 comes from byte 8, which is source pair 4.
        const uint8_t* from = source.pairs.Row(kFactor * (region.y / 2 + row)) + kFactor * region.x;
        uint8_t* to = destination.pairs.Row(region.y / 2 + row) + region.x;
        for (int32_t pair = 0; pair < width / 2; ++pair) {
            to[2 * pair] = from[2 * kFactor * pair];
            to[2 * pair + 1] = from[2 * kFactor * pair + 1];
        }
    }
}

// A row of a crop in its source, in 16.16 source pixels.
struct SampledLine {
    int64_t x;
    int64_t y;
    int64_t stepX;
    int64_t stepY;

    int64_t XAt(int32_t index) const { return x + index * stepX; }
    int64_t YAt(int32_t index) const { return y + index * stepY; }
    bool IsInside(int32_t index, Size size) const {
        return XAt(index) >= 0 && YAt(index) >= 0 && XAt(index) >> 16 < size.width && YAt(index) >> 16 < size.height;
    }
};

// Both samplers fill pixels `first` to `end` - 1 of a row, all of which lie inside the source.
void SampleNearest(Plane<const uint8_t> source, const SampledLine& line, int32_t first, int32_t end, uint8_t* pixels) {
    for (int32_t index = first; index < end; ++index) {
        // Only unscaled right angles come here. Their steps are whole pixels, so the shift drops
        // no fraction.
        pixels[index] = source.Row(static_cast<int32_t>(line.YAt(index) >> 16))[line.XAt(index) >> 16];
    }
}

// The neighbours are fetched a batch ahead, so that the arithmetic runs in a loop of its own that vectorises.
void SampleBilinear(Plane<const uint8_t> source, const SampledLine& line, int32_t first, int32_t end, uint8_t* pixels) {
    constexpr int32_t kBatch = 128;
    // A negative step wraps in unsigned arithmetic, yet adding it still lands on the right
    // coordinate, because the positions in the range lie inside the source and a side of up to
    // 65536 pixels fits in 16.16.
    const auto stepX = static_cast<uint32_t>(line.stepX);
    const auto stepY = static_cast<uint32_t>(line.stepY);
    for (int32_t start = first; start < end; start += kBatch) {
        const int32_t count = std::min(end - start, kBatch);
        const auto x = static_cast<uint32_t>(line.XAt(start));
        const auto y = static_cast<uint32_t>(line.YAt(start));
        uint8_t upper[kBatch][2];
        uint8_t lower[kBatch][2];
        for (int32_t index = 0; index < count; ++index) {
            const uint8_t* corner = source.Row((y + index * stepY) >> 16) + ((x + index * stepX) >> 16);
            std::memcpy(upper[index], corner, 2);
            std::memcpy(lower[index], corner + source.stride, 2);
        }
        for (int32_t index = 0; index < count; ++index) {
            const auto fractionX = static_cast<int32_t>((x + index * stepX) & 0xffff);
            const auto fractionY = static_cast<int32_t>((y + index * stepY) & 0xffff);
            // Between 100 and 200 a fraction of 16384, a quarter, gives 125.
            const int32_t top = Interpolate(upper[index][0], upper[index][1], fractionX);
            const int32_t bottom = Interpolate(lower[index][0], lower[index][1], fractionX);
            pixels[start + index] = static_cast<uint8_t>(Interpolate(top, bottom, fractionY));
        }
    }
}

// `sampled` is the part of the source at which `kSample` may start to read.
template <auto kSample>
void WalkCrop(Plane<const uint8_t> source, Size sampled, Plane<uint8_t> crop, const CropPlacement& placement) {
    const int64_t cosine = FdCos(placement.angle);
    const int64_t sine = FdSin(placement.angle);
    const int64_t stepX = (cosine * placement.scale) >> 10;
    const int64_t stepY = (sine * placement.scale) >> 10;
    const int64_t startX = int64_t{placement.start.x} - placement.centre.x;
    const int64_t startY = int64_t{placement.start.y} - placement.centre.y;
    // The offset from the centre is turned but not scaled, as both points are in source pixels.
    // With angle 90, centre (100, 100) and start (90, 80), the offset (-10, -20) becomes (20, -10)
    // and the crop begins at source pixel (120, 90).
    const int64_t originX = cosine * startX - sine * startY + (int64_t{placement.centre.x} << 16);
    const int64_t originY = sine * startX + cosine * startY + (int64_t{placement.centre.y} << 16);

    for (int32_t row = 0; row < crop.height; ++row) {
        uint8_t* pixels = crop.Row(row);
        // Rows advance at a right angle to the pixels within them: at 90 degrees the pixels run
        // down the source and the next row lies to the left.
        const SampledLine line{originX - row * stepY, originY + row * stepX, stepX, stepY};
        // A straight line enters and leaves the source once.
        int32_t first = 0;
        // If no pixel lies inside, first runs up to end, the second loop does nothing and the
        // sampler gets an empty range.
        int32_t end = crop.width;
        while (first < end && !line.IsInside(first, sampled)) pixels[first++] = kOutsideLuma;
        while (first < end && !line.IsInside(end - 1, sampled)) pixels[--end] = kOutsideLuma;
        kSample(source, line, first, end, pixels);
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
        WalkCrop<SampleNearest>(source, source.size(), crop, placement);
    } else {
        // A bilinear sample also reads the pixel to the right and the row below, so it may not
        // start in the last column or row.
        WalkCrop<SampleBilinear>(source, {source.width - 1, source.height - 1}, crop, placement);
    }
}

}  // namespace zel::facedetect
