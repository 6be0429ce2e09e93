/*
 * Turns the pixels around a point of a crop into histograms of gradient direction. Each pixel's
 * differences to its neighbours give a code and a magnitude; an orientation table maps the code to
 * a bin, and SumHistograms adds up the magnitudes per cell. Describe and its relatives then scale
 * the sums to their largest, while FfdPatchDescriptor72 turns them into shares of their total.
 * Nothing is kept between calls.
 */
#include "landmarks/descriptors.h"

#include <algorithm>
#include <numeric>

namespace zel::landmarks {
namespace {

constexpr int kCellSide = 4;
constexpr int kBins = 8;

// The bits of a pixel's gradient code.
constexpr uint8_t kOneAxisFourfold = 1;  // One of the two differences is more than four times the other.
// Also set whenever kOneAxisFourfold is, so codes 1, 5, 9 and so on cannot arise and their table
// entries of 7 are filler.
constexpr uint8_t kOneAxisTwofold = 2;
constexpr uint8_t kMostlyHorizontal = 4;
constexpr uint8_t kBrighterBelow = 8;
constexpr uint8_t kBrighterLeft = 16;

// Odd bins lie about an axis and take pixels with one difference more than twice the other; even
// bins take the diagonals. A pixel 30 brighter below and 10 brighter to the right has code 8 + 2 =
// 10 and falls in bin 5.
constexpr OrientationTable kAboutAxes = {2, 7, 1, 1, 2, 7, 3, 3, 4, 7, 5, 5, 4, 7, 3, 3,
                                         0, 7, 1, 1, 0, 7, 7, 7, 6, 7, 5, 5, 6, 7, 7, 7};
constexpr OrientationTable kOctants = {2, 7, 2, 2, 3, 7, 3, 3, 5, 7, 5, 5, 4, 7, 4, 4,
                                       1, 7, 1, 1, 0, 7, 0, 0, 6, 7, 6, 6, 7, 7, 7, 7};
// Mirroring negates the left-right difference and so flips its bit. A difference of 0 keeps the
// bit clear in both images, which is harmless only because codes 3 and 19 share a bin, as do 11
// and 27. In kOctants 3 and 19 differ.
constexpr OrientationTable kAboutAxesMirrored = [] {
    OrientationTable table{};
    for (size_t code = 0; code < table.size(); ++code) table[code] = kAboutAxes[code ^ kBrighterLeft];
    return table;
}();

// The pixels that are read for a descriptor: its cells and their neighbours.
struct PatchFormat {
    int cells;  // Along a side.
    int side;
    int pixelsBeforePoint;
};

constexpr PatchFormat kPatch = {3, 14, 6};
constexpr PatchFormat kWidePatch = {4, 20, 10};

// One row of a patch, always as wide as the widest so that it fills a vector.
struct RowGradients {
    static constexpr int kWidth = 16;

    std::array<uint16_t, kWidth> codes;
    std::array<uint16_t, kWidth> magnitudes;
};

void MeasureGradients(const uint8_t* __restrict row, ptrdiff_t stride, RowGradients& __restrict gradients) {
    for (int x = 0; x < RowGradients::kWidth; ++x) {
        const auto downwards = static_cast<int16_t>(row[x + stride] - row[x - stride]);
        const auto leftwards = static_cast<int16_t>(row[x - 1] - row[x + 1]);
        const auto vertical = std::max(downwards, static_cast<int16_t>(-downwards));
        const auto horizontal = std::max(leftwards, static_cast<int16_t>(-leftwards));
        const int16_t larger = std::max(vertical, horizontal), smaller = std::min(vertical, horizontal);
        gradients.codes[x] = (downwards > 0 ? kBrighterBelow : 0) | (leftwards > 0 ? kBrighterLeft : 0) |
                             (horizontal > vertical ? kMostlyHorizontal : 0) |
                             (larger > static_cast<int16_t>(4 * smaller) ? kOneAxisFourfold : 0) |
                             (larger > static_cast<int16_t>(2 * smaller) ? kOneAxisTwofold : 0);
        // Roughly the gradient's length: 40 and 30 give 55. At most it is 255 + 128 = 383, so the
        // 16 pixels of a cell sum to 6128 at most, which fits int16_t.
        gradients.magnitudes[x] = larger + smaller - (smaller >> 1);
    }
}

template <PatchFormat kFormat>
auto SumHistograms(GreyView crop, Point pixel, const OrientationTable& orientations) {
    const int64_t offset =
        int64_t{pixel.y - kFormat.pixelsBeforePoint} * crop.width + pixel.x - kFormat.pixelsBeforePoint;
    // Every row is read 16 pixels wide with its neighbours, whatever the patch; stopping here
    // keeps these reads inside the crop's bytes, even for a point outside it.
    const int64_t lastOffset = (crop.width - kFormat.side) * crop.width - kFormat.side;
    const uint8_t* firstCell = crop.data + std::clamp<int64_t>(offset, 0, lastOffset) + crop.width + 1;

    std::array<RowGradients, kFormat.cells * kCellSide> rows;
    for (size_t y = 0; y < rows.size(); ++y) MeasureGradients(firstCell + y * crop.width, crop.width, rows[y]);

    // Successive sums go to different cells, so that none waits for the one before.
    std::array<int16_t, kFormat.cells * kFormat.cells * kBins> sums{};
    for (int y = 0; y < kCellSide; ++y) {
        for (int x = 0; x < kCellSide; ++x) {
#pragma GCC unroll 16
            for (int cell = 0; cell < kFormat.cells * kFormat.cells; ++cell) {
                // With kPatch, cell 5 takes rows 4 to 7 and columns 8 to 11.
                const RowGradients& row = rows[cell / kFormat.cells * kCellSide + y];
                const int column = cell % kFormat.cells * kCellSide + x;
                sums[cell * kBins + orientations[row.codes[column]]] += row.magnitudes[column];
            }
        }
    }
    return sums;
}

// Gives exactly value * 256 / largest: the half keeps the product further from a whole number than rounding moves it.
template <size_t kSize>
std::array<int16_t, kSize> ScaleToLargest(std::array<int16_t, kSize> values) {
    // Starts at 1 so that a flat patch stays 0 instead of dividing by 0.
    int16_t largest = 1;
    for (const int16_t value : values) largest = std::max(largest, value);
    const float reciprocal = 1.0f / largest;
    for (int16_t& value : values)
        value = static_cast<int16_t>(static_cast<int32_t>((value * 256.0f + 0.5f) * reciprocal));
    return values;
}

}  // namespace

const OrientationTable& OrientationsOf(Binning binning) {
    return binning == Binning::kAboutAxes ? kAboutAxes : kOctants;
}

Descriptor Describe(GreyView crop, Point point, Binning binning) {
    return ScaleToLargest(SumHistograms<kPatch>(crop, RoundToPixel(point), OrientationsOf(binning)));
}

WideDescriptor DescribeWide(GreyView crop, Point point, Binning binning) {
    return ScaleToLargest(SumHistograms<kWidePatch>(crop, RoundToPixel(point), OrientationsOf(binning)));
}

bool PatchFits(GreyView crop, Point pixel) {
    const Point corner = pixel - Point{kPatch.pixelsBeforePoint, kPatch.pixelsBeforePoint};
    // The extra row matches the clamp in SumHistograms: in a crop 128 wide the furthest corner is
    // (114, 113), and its offset 113 * 128 + 114 = 14578 equals `lastOffset`, so a patch that fits
    // is not moved.
    return crop.bounds().Contains(Rect::At(corner, {kPatch.side, kPatch.side + 1}));
}

SearchDescriptor FfdPatchDescriptor72(GreyView crop, Point pixel, const OrientationTable& orientations) {
    const Descriptor sums = SumHistograms<kPatch>(crop, pixel, orientations);
    const auto total = static_cast<uint32_t>(std::max(std::accumulate(sums.begin(), sums.end(), 0), 1));
    SearchDescriptor shares;
    for (size_t i = 0; i < shares.size(); ++i) shares[i] = static_cast<uint16_t>(sums[i] * 65536u / total);
    return shares;
}

std::span<const int16_t> FfdDescribePoints(GreyView crop, std::span<const Point> points,
                                           std::span<const Binning> binning, DescriptorBuffer& buffer) {
    int16_t* end = buffer.data();
    for (size_t i = 0; i < points.size(); ++i) {
        const Descriptor descriptor = Describe(crop, points[i], binning.empty() ? Binning::kAboutAxes : binning[i]);
        end = std::ranges::copy(descriptor, end).out;
    }
    return {buffer.data(), end};
}

std::span<const int16_t> DescribeMirrored(GreyView crop, std::span<const Point> points, DescriptorBuffer& buffer) {
    int16_t* end = buffer.data();
    for (const Point point : points) {
        Descriptor descriptor = ScaleToLargest(SumHistograms<kPatch>(crop, RoundToPixel(point), kAboutAxesMirrored));
        // The table has mirrored the bins; swapping the outer cells of each row mirrors their
        // places, and the middle cell stays.
        for (int row = 0; row < kPatch.cells; ++row) {
            int16_t* firstCell = &descriptor[row * kPatch.cells * kBins];
            std::swap_ranges(firstCell, firstCell + kBins, firstCell + 2 * kBins);
        }
        end = std::ranges::copy(descriptor, end).out;
    }
    return {buffer.data(), end};
}

}  // namespace zel::landmarks
