/*
 * Makes a crop's pixels either by averaging areas or by bilinear sampling. The averaging works in
 * two passes: rows are merged first into a plane of the source's width and the reduced height,
 * then each row of that plane is narrowed. Both passes share one rounding rule and one step,
 * truncated to 1/64 pixel, and ReductionSteps reports that same step so that coordinates match the
 * pixels. Bilinear sampling walks a grid that may be turned and writes 0 wherever its neighbours
 * are not all inside the source.
 */
#include "landmarks/resample.h"

#include "landmarks/shape.h"

namespace zel::landmarks {
namespace {

constexpr int kAreaBits = 6;
constexpr int32_t kWholePixel = 1 << kAreaBits;

// The reduction along one axis.
struct Reduction {
    // Both divisions round down, so the areas together never reach past the source. Reducing 200
    // to 128 gives a step of 100 and a ratio of 10485; reducing 201 to 128 gives the same step,
    // and the last source line goes unused.
    Reduction(int32_t from, int32_t to) : step(from * kWholePixel / to), ratio((to << 14) / from) {}

    // A sum is at most 255 * step, so the product stays below 2^28.
    uint8_t Mean(uint32_t weightedSum) const { return static_cast<uint8_t>(((weightedSum * ratio >> 16) + 8) >> 4); }

    int32_t step;    // In 1/64 source pixel.
    uint32_t ratio;  // Q14.
};

// Each row of `reduced` becomes the mean of the rows that it covers.
void ReduceRows(Plane<const uint8_t> source, uint32_t* __restrict sums, Plane<uint8_t> reduced) {
    const Reduction reduction(source.height, reduced.height);
    const int32_t width = source.width;
    for (int32_t y = 0; y < reduced.height; ++y) {
        std::fill_n(sums, width, 0);
        const int32_t end = (y + 1) * reduction.step;
        for (int32_t position = y * reduction.step; position < end;) {
            const uint8_t* row = source.Row(position >> kAreaBits);
            // Takes what is left of the source row or of the area, whichever is less. With a step
            // of 100, the first area takes 64 of row 0 and 36 of row 1; the second takes the other
            // 28 of row 1, 64 of row 2 and 8 of row 3.
            const auto weight = static_cast<uint8_t>(std::min(kWholePixel - position % kWholePixel, end - position));
            for (int32_t x = 0; x < width; ++x) sums[x] += static_cast<uint16_t>(row[x] * weight);
            position += weight;
        }
        uint8_t* means = reduced.Row(y);
        for (int32_t x = 0; x < width; ++x) means[x] = reduction.Mean(sums[x]);
    }
}

// Works through the running sum of each row, so an area of any width costs two look-ups.
void ReduceColumns(Plane<const uint8_t> source, uint32_t* __restrict sumsBefore, Plane<uint8_t> reduced) {
    const Reduction reduction(source.width, reduced.width);
    const int32_t sourceWidth = source.width, width = reduced.width;
    for (int32_t y = 0; y < reduced.height; ++y) {
        const uint8_t* row = source.Row(y);
        uint32_t sum = 0;
        for (int32_t x = 0; x < sourceWidth; ++x) {
            sumsBefore[x] = sum;
            sum += row[x];
        }
        uint8_t* means = reduced.Row(y);
        uint32_t areaBefore = 0;
        for (int32_t x = 0; x < width; ++x) {
            // The last 1/64 part inside the area, not the first one after it. An area that ends
            // exactly at the row's end thus still looks up the last pixel and not one beyond it.
            const auto lastPart = static_cast<uint32_t>((x + 1) * reduction.step - 1);
            const uint32_t last = lastPart / kWholePixel;
            const uint32_t area = sumsBefore[last] * kWholePixel + row[last] * (lastPart % kWholePixel + 1);
            // `area` counts from the start of the row, so the difference to the previous one is
            // this pixel's share.
            means[x] = reduction.Mean(area - areaBefore);
            areaBefore = area;
        }
    }
}

uint8_t Interpolate(const uint8_t* pixel, ptrdiff_t stride, int32_t fractionX, int32_t fractionY) {
    // Rounding waits until the end. The difference of the rows is at most 255 * 1024, and times a
    // fraction below 1024 it stays within 32 bits.
    const int32_t top = pixel[0] * kPixel + (pixel[1] - pixel[0]) * fractionX;
    const int32_t bottom = pixel[stride] * kPixel + (pixel[stride + 1] - pixel[stride]) * fractionX;
    return static_cast<uint8_t>(RoundShift(top + ((bottom - top) * fractionY >> kPixelBits), kPixelBits));
}

}  // namespace

ZelStatus ReduceByArea(Allocator& allocator, Plane<const uint8_t> source, Plane<uint8_t> reduced) {
    // One buffer serves both passes: column totals in the first, running sums in the second. Each
    // needs an entry per source column.
    ZEL_TRY_ASSIGN(const Buffer<uint32_t> sums, Buffer<uint32_t>::Create(allocator, source.width));
    ZEL_TRY_ASSIGN(const OwnedPlane<uint8_t> flattened,
                   OwnedPlane<uint8_t>::Create(allocator, {source.width, reduced.height}));
    ReduceRows(source, sums.data(), flattened.view());
    ReduceColumns(flattened.view(), sums.data(), reduced);
    return ZEL_OK;
}

Point ReductionSteps(Size source, Size reduced) {
    // From 1/64 pixel to Q10: a step of 100 becomes 1600, or 1.5625 pixels.
    return {Reduction(source.width, reduced.width).step << (kPixelBits - kAreaBits),
            Reduction(source.height, reduced.height).step << (kPixelBits - kAreaBits)};
}

void SampleBilinear(Plane<const uint8_t> source, Point start, Point step, Plane<uint8_t> samples) {
    // The last column and row are left out because interpolation also reads the pixel to the right
    // and the one below. As the bounds are unsigned, a negative position turns into a huge number
    // and fails the same comparison.
    const uint64_t endX = int64_t{source.width - 1} * kPixel, endY = int64_t{source.height - 1} * kPixel;
    for (int64_t row = 0; row < samples.height; ++row) {
        // Rows advance along `step` turned by a quarter, (-step.y, step.x), which keeps the grid
        // square at any angle.
        int64_t x = start.x - row * step.y, y = start.y + row * step.x;
        for (uint8_t& sample : samples.RowSpan(static_cast<int32_t>(row))) {
            const bool inside = static_cast<uint64_t>(x) < endX && static_cast<uint64_t>(y) < endY;
            sample = inside ? Interpolate(source.Row(static_cast<int32_t>(y >> kPixelBits)) + (x >> kPixelBits),
                                          source.stride, x & (kPixel - 1), y & (kPixel - 1))
                            : 0;
            x += step.x;
            y += step.y;
        }
    }
}

}  // namespace zel::landmarks
