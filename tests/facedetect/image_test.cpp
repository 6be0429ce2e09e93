/*
 * Checks the conversion, scaling, rotation and integration of image planes. Each test builds a few
 * pixels whose values reveal where they came from, runs one operation and compares whole buffers,
 * so that writes outside the requested region show up too. The integral images are compared with
 * sums computed directly from their definition, first in two bands with tone curves and then over
 * random shapes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "facedetect/image/extract_region.h"
#include "facedetect/image/integral_image.h"
#include "facedetect/image/resample.h"
#include "facedetect/image/tone_curves.h"

namespace zel::facedetect {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Counting(size_t count) {
    Bytes bytes(count);
    std::iota(bytes.begin(), bytes.end(), 0);
    return bytes;
}

// One block of 2 x 2 pixels: the two rows of each plane, and the four luma bytes, V and U that it must become.
struct Block {
    FdFormat format;
    std::vector<std::vector<Bytes>> planes;
    Bytes expected;
};

TEST(ExtractRegion, ConvertsOneBlockOfEveryLayout) {
    const Bytes kRgbResult = {255, 0, 76, 29, 107, 255};  // White, black, red and blue, with the chroma of the blue.
    const Bytes kRedResult = {78, 78, 78, 78, 244, 84};
    // The value 9 marks bytes that must not reach the result. The chroma comes from the bottom
    // right pixel, or from the second row where pixels share it: in FD_FMT_YUYV the first row's
    // two 9s are passed over for the 6 and 5 of the second.
    const Block blocks[] = {
        {FD_FMT_Y8, {{{1, 2}, {3, 4}}}, {1, 2, 3, 4, 128, 128}},
        {FD_FMT_RGB24, {{{255, 255, 255, 0, 0, 0}, {255, 0, 0, 0, 0, 255}}}, kRgbResult},
        {FD_FMT_BGR24, {{{255, 255, 255, 0, 0, 0}, {0, 0, 255, 255, 0, 0}}}, kRgbResult},
        {FD_FMT_RGBX32, {{{255, 255, 255, 9, 0, 0, 0, 9}, {255, 0, 0, 9, 0, 0, 255, 9}}}, kRgbResult},
        {FD_FMT_BGRX32, {{{255, 255, 255, 9, 0, 0, 0, 9}, {0, 0, 255, 9, 255, 0, 0, 9}}}, kRgbResult},
        {FD_FMT_YUV444, {{{1, 9, 9, 2, 9, 9}, {3, 9, 9, 4, 6, 5}}}, {1, 2, 3, 4, 5, 6}},
        {FD_FMT_YUYV, {{{1, 9, 2, 9}, {3, 6, 4, 5}}}, {1, 2, 3, 4, 5, 6}},
        {FD_FMT_UYVY, {{{6, 1, 5, 2}, {9, 3, 9, 4}}}, {1, 2, 3, 4, 5, 6}},
        {FD_FMT_Y1VY0U, {{{2, 5, 1, 6}, {4, 9, 3, 9}}}, {1, 2, 3, 4, 5, 6}},
        {FD_FMT_I422, {{{1, 2}, {3, 4}}, {{9}, {6}}, {{9}, {5}}}, {1, 2, 3, 4, 5, 6}},
        {FD_FMT_NV16, {{{1, 2}, {3, 4}}, {{9, 9}, {6, 5}}}, {1, 2, 3, 4, 5, 6}},
        {FD_FMT_I420, {{{1, 2}, {3, 4}}, {{6}}, {{5}}}, {1, 2, 3, 4, 5, 6}},
        {FD_FMT_NV12, {{{1, 2}, {3, 4}}, {{6, 5}}}, {1, 2, 3, 4, 5, 6}},
        {FD_FMT_NV21, {{{1, 2}, {3, 4}}, {{5, 6}}}, {1, 2, 3, 4, 5, 6}},
        {FD_FMT_RGB565, {{{0, 0xf8, 0, 0xf8}, {0, 0xf8, 0, 0xf8}}}, kRedResult},
        {FD_FMT_RGB565BE, {{{0xf8, 0, 0xf8, 0}, {0xf8, 0, 0xf8, 0}}}, kRedResult},
        {FD_FMT_BGR565, {{{0x1f, 0, 0x1f, 0}, {0x1f, 0, 0x1f, 0}}}, kRedResult},
        {FD_FMT_BGR565BE, {{{0, 0x1f, 0, 0x1f}, {0, 0x1f, 0, 0x1f}}}, kRedResult},
    };
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.format);
        // The block is the bottom-right quarter of an image whose planes each have a stride of their own.
        FdImage image{.width = 4, .height = 4, .format = block.format};
        std::vector<Bytes> planes(block.planes.size());
        for (size_t p = 0; p < planes.size(); ++p) {
            const std::vector<Bytes>& rows = block.planes[p];
            // Plane p has p bytes of padding in each row, so a stride borrowed from another plane
            // would read the wrong place.
            const size_t stride = 2 * rows[0].size() + p;
            // The last row has no padding, so the buffer ends with the last pixel. For the third
            // plane of FD_FMT_I420 the stride is 4 and the size 6, and the block's single byte
            // goes to index 5, the last one. The filler 77 gives away a read from another quarter.
            planes[p].assign(2 * rows.size() * stride - p, 77);
            for (size_t r = 0; r < rows.size(); ++r) {
                std::ranges::copy(rows[r], &planes[p][(rows.size() + r) * stride + rows[r].size()]);
            }
            // The address is taken after the plane has its final size, since assign may move the
            // bytes.
            image.planes[p] = {static_cast<int32_t>(stride), planes[p].data()};
        }
        const Bytes& e = block.expected;

        Bytes corner(6);
        // The region starts at odd coordinates and runs past the image. It is widened to the even
        // position (2, 2) and cut at 4, which leaves exactly the block.
        FdExtractRegion(image, {3, 3, 3, 3}, WorkingImage::Contiguous(corner.data(), {2, 2}), Placement::kTopLeft);
        EXPECT_EQ(corner, e);

        Bytes whole(24);
        WorkingImage destination = WorkingImage::Contiguous(whole.data(), {4, 4});
        // Without a placement the pixels keep their position in the destination. An empty chroma
        // plane leaves the last eight bytes untouched.
        FdExtractRegion(image, {2, 2, 2, 2}, {destination.luma, {}});
        Bytes expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, e[0], e[1], 0, 0, e[2], e[3], 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(whole, expected) << "luma only";
        FdExtractRegion(image, {2, 2, 2, 2}, destination);
        // The chroma starts at byte 16 with two pairs in a row, so the pair (1, 1) is at 16 + 4 +
        // 2 = 22.
        expected[22] = e[4];
        expected[23] = e[5];
        EXPECT_EQ(whole, expected);
    }
}

TEST(Downscale, TakesEverySecondOrFourthPixelAndPair) {
    Bytes source = Counting(8 * 12);
    // 64 luma bytes are followed by four rows of chroma pairs, so each value is also its own
    // index.
    const ConstWorkingImage full = WorkingImage::Contiguous(source.data(), {8, 8});

    Bytes quarter(6);
    FdDownscale(full, WorkingImage::Contiguous(quarter.data(), {2, 2}), 2);
    EXPECT_EQ(quarter, (Bytes{0, 4, 32, 36, 64, 65}));

    Bytes half(24);
    FdDownscale(full, WorkingImage::Contiguous(half.data(), {4, 4}), 1, {2, 2, 2, 2});
    // The region is given in destination pixels: (2, 2) reads source pixel (4, 4), which is 36.
    // The chroma pair (1, 1) reads source pair (2, 2), at 64 + 16 + 4 = 84.
    EXPECT_EQ(half, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 36, 38, 0, 0, 52, 54, 0, 0, 0, 0, 0, 0, 84, 85}));
}

TEST(RotateCrop, TurnsScalesAndFillsTheOutside) {
    const Bytes pixels = {0, 10, 20, 30, 40, 50, 60, 70, 80};
    // A placement holds the angle, the origin in the source, the pivot in the crop and the scale,
    // where 1024 is one source pixel per crop pixel. The pivot shows the origin plus the scaled
    // pivot, and the crop turns around it: at 90 degrees crop pixel (1, 1) stays on 40 while (0,
    // 0) reads source pixel (2, 0), which is 20. Pixels outside become 128. The last case uses
    // coordinates large enough to overflow 32 bits once scaled.
    const std::pair<CropPlacement, Bytes> cases[] = {
        {{0, {1, 1}, {1, 1}, 1024}, {40, 50, 70, 80}},
        {{90, {0, 0}, {1, 1}, 1024}, {20, 50, 10, 40}},
        {{-90, {0, 0}, {1, 1}, 1024}, {60, 30, 70, 40}},
        {{270, {0, 0}, {1, 1}, 1024}, {128, 30, 128, 40}},  // Interpolated, so the last row counts as outside.
        {{0, {0, 0}, {1, 1}, 512}, {0, 5, 15, 20}},
        {{0, {-1, 2}, {1, 1}, 1024}, {128, 60, 128, 128}},
        {{45, {1 << 30, -(1 << 30)}, {0, 0}, 1 << 30}, {128, 128, 128, 128}},
    };
    for (const auto& [placement, expected] : cases) {
        Bytes crop(4);
        FdRotateCrop(Plane<const uint8_t>::Packed(pixels.data(), {3, 3}), Plane<uint8_t>::Packed(crop.data(), {2, 2}),
                     placement);
        EXPECT_EQ(crop, expected) << placement.angle << " degrees, scale " << placement.scale;
    }
}

TEST(IntegralImages, ContinueABandThroughTheToneCurve) {
    constexpr Size kSize{43, 5};
    constexpr Rect kRegion{3, 1, 37, 4};
    const Bytes pixels = Counting(kSize.area());
    const auto luma = Plane<const uint8_t>::Packed(pixels.data(), kSize);
    for (const uint32_t toneCurve : {0u, 1u, 7u}) {
        // The filler 7 shows whether anything outside the region has been written.
        std::vector<uint32_t> sums(kSize.area(), 7), squares(kSize.area(), 7);
        const IntegralImages images{Plane<uint32_t>::Packed(sums.data(), kSize),
                                    Plane<uint32_t>::Packed(squares.data(), kSize)};
        FdBuildIntegralImages(luma, {3, 1, 37, 2}, {toneCurve, 3, false}, images);
        // The last flag makes the second band add to the row above it, so both bands together must
        // equal one pass over kRegion.
        FdBuildIntegralImages(luma, {3, 3, 37, 2}, {toneCurve, 3, true}, images);

        // Curve 0 leaves pixels as they are, and numbers above 4 are treated as 4.
        const Curve curve = toneCurve == 0 ? IdentityCurve() : *FdToneCurves(std::min(toneCurve, 4u));
        for (int32_t i = 0; i < kSize.area(); ++i) {
            const Point point{i % kSize.width, i / kSize.width};
            uint32_t sum = 0, square = 0;
            for (int32_t y = kRegion.y; y <= point.y; ++y) {
                uint32_t rowSquare = 0;
                for (int32_t x = kRegion.x; x <= point.x; ++x) {
                    sum += curve[luma.At(x, y)];
                    rowSquare += curve[luma.At(x, y)] * curve[luma.At(x, y)];
                }
                // Each row's sum of squares is shifted before it is added. Two rows of 15 give 1 +
                // 1 = 2, where shifting their total of 30 would give 3.
                square += rowSquare >> 3;
            }
            ASSERT_EQ(sums[i], kRegion.Contains(point) ? sum : 7) << i;
            ASSERT_EQ(squares[i], kRegion.Contains(point) ? square : 7) << i;
        }
    }
}

// Without a tone curve the rows are built in vectors: random sizes, strides and regions, against the definition.
TEST(IntegralImages, VectorRowsEqualTheDefinition) {
    // The fixed seed makes a failing trial repeatable.
    std::mt19937 random(3);
    const auto between = [&](int32_t least, int32_t most) {
        return least + static_cast<int32_t>(random() % static_cast<uint32_t>(most - least + 1));
    };
    for (int trial = 0; trial < 300 && !HasFailure(); ++trial) {
        const Size size{between(1, 90), between(1, 6)};
        const int32_t stride = size.width + between(0, 9);
        Bytes pixels(stride * size.height);
        std::ranges::generate(pixels, [&] { return static_cast<uint8_t>(between(0, 255)); });
        const auto luma = Plane<const uint8_t>(pixels.data(), size.width, size.height, stride);
        const Rect region = Rect::FromEdges(between(0, size.width - 1), between(0, size.height - 1),
                                            between(1, size.width), between(1, size.height));
        // The edges are drawn independently, so the right one may not lie beyond the left one.
        if (region.empty()) continue;
        const int32_t shift = between(0, 3);

        std::vector<uint32_t> sums(stride * size.height, 7), squares(sums.size(), 7);
        FdBuildIntegralImages(
            luma, region, {0, shift, false},
            {{sums.data(), size.width, size.height, stride}, {squares.data(), size.width, size.height, stride}});
        for (int32_t y = region.y; y < region.bottom(); ++y) {
            uint32_t sum = 0, square = 0;
            for (int32_t x = region.x; x < region.right(); ++x) {
                sum += luma.At(x, y);
                square += luma.At(x, y) * luma.At(x, y);
                // The row above has already been checked, so adding to the function's own output
                // still tests the definition and points to the first wrong pixel.
                const uint32_t above = y > region.y ? sums[(y - 1) * stride + x] : 0;
                const uint32_t squaresAbove = y > region.y ? squares[(y - 1) * stride + x] : 0;
                ASSERT_EQ(sums[y * stride + x], sum + above) << "trial " << trial << " at " << x << ", " << y;
                ASSERT_EQ(squares[y * stride + x], (square >> shift) + squaresAbove) << "trial " << trial;
            }
        }
    }
}

TEST(IntegralImages, AreaShiftKeepsSquaresWithinAWord) {
    // The largest square is 255 * 255 = 65025. 66051 of them come to 4294966275, just below 2^32,
    // and one more exceeds it, so the shift becomes 1. At 132104 pixels half the total is too
    // large as well, which calls for 2.
    const std::pair<Size, int32_t> cases[] = {{{66051, 1}, 0}, {{66052, 1}, 1},   {{132104, 1}, 2},
                                              {{640, 480}, 3}, {{4096, 4096}, 8}, {{60000, 60000}, 11}};
    for (const auto& [size, shift] : cases) EXPECT_EQ(AreaShift(size), shift) << size.area();
}

}  // namespace
}  // namespace zel::facedetect
