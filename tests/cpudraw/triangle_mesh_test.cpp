/*
 * Checks how triangles turn into row spans and how pixels map back into a source image. Draw fills
 * a tiny mask with characters, so that the expected shapes can be read in the test. The mapping
 * test walks one triangle run by run and then samples single points of it. Source positions are
 * fixed point, with 65536 to a pixel.
 */
#include "cpudraw/effects/triangle_mesh.h"

#include <gtest/gtest.h>

#include <string>

#include "cpudraw/test_images.h"

namespace zel::cpudraw {
namespace {

using test::PaddedImage;

constexpr Triangle kTwoTriangles[] = {{0, 1, 2}, {3, 4, 5}};

// The mask of 8 x 5 pixels, a row at a time.
std::string Draw(const std::array<Point, 6>& points) {
    const PaddedImage mask = PaddedImage::Flat({8, 5}, '.');
    FillTriangleList(kTwoTriangles, points, '#', mask.plane());
    std::string picture;
    for (int y = 0; y < 5; ++y) {
        picture += (y > 0 ? " " : "") + std::string(mask.plane().Row(y), mask.plane().Row(y) + 8);
        // Column 8 is the first padding byte, which a span one pixel too long would hit.
        EXPECT_EQ(mask.plane().Row(y)[8], PaddedImage::kPadding);
    }
    return picture;
}

TEST(TriangleMesh, FillsEachRowFromItsFirstCrossingToItsLast) {
    // In row 1 the triangles cover columns 1 to 2 and column 5. Columns 3 and 4 lie in neither but
    // are filled, as a row gets one span for the whole list.
    EXPECT_EQ(Draw({{{1, 0}, {3, 2}, {1, 2}, {5, 1}, {6, 3}, {4, 3}}}), ".#...... .#####.. .######. ....###. ........");
    // These two cover more than the mask, and its last column and last row still stay unfilled.
    EXPECT_EQ(Draw({{{-8, -8}, {24, -8}, {-8, 24}, {24, 24}, {24, -8}, {-8, 24}}}),
              "#######. #######. #######. #######. ........");
}

TEST(TriangleMesh, DropsTrianglesBesideTheMask) {
    EXPECT_EQ(Draw({{{-9, 0}, {-2, 2}, {-5, 4}, {9, 0}, {20, 2}, {12, 4}}}),
              "........ ........ ........ ........ ........");
    // If the second triangle were not dropped, it would stretch the spans of the first to the
    // right.
    EXPECT_EQ(Draw({{{2, 1}, {4, 1}, {4, 3}, {9, 0}, {20, 2}, {12, 4}}}),
              "........ ..###... ...##... ....#... ........");
}

TEST(TriangleMesh, HugeTrianglesDoNotOverflow) {
    // Row 0 is halfway down, so the edges cross it at half of 131072. The product of height and
    // width on the way there is 2^34, too large for 32 bits.
    const auto span = TriangleRowSpan({{{0, -131072}, {131072, 131072}, {-131072, 131072}}}, 0);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->first, -65536);
    EXPECT_EQ(span->last, 65536);
}

TEST(TriangleMesh, MapsPixelsIntoTheSource) {
    const TriangleCorners from = {{{0, 0}, {8, 0}, {0, 8}}};
    const TriangleCorners to = {{{1, 0}, {1, 2}, {0, 0}}};
    // Only the first triangle is passed, since the second refers to points 3 to 5 and there are
    // three. It covers 9 pixels in row 0 and one fewer in each next row, 45 in all.
    MeshWalker walker({std::span(kTwoTriangles).first(1), from, to, {2, 2}}, {20, 20});
    int pixels = 0;
    while (const auto run = walker.Next()) {
        pixels += run->columns.last - run->columns.first + 1;
        if (run->isTip) continue;
        // Going down 8 rows takes the source x from 1 to 0, which is 8192 a row; going right 8
        // columns takes y from 0 to 2, which is 16384 a column.
        EXPECT_EQ(run->SourceAt(run->columns.last).x, 65536 - run->y * 8192);
        EXPECT_EQ(run->SourceAt(run->columns.last).y, run->columns.last * 16384);
    }
    EXPECT_EQ(pixels, 45);

    constexpr uint8_t kSource[] = {0, 100, 40, 220};
    const auto source = Plane<const uint8_t>::Packed(kSource, {2, 2});
    // Point (2, 4) maps to (0.5, 0.5), the mean of the four samples. Point (5, 0) maps to (1,
    // 1.25) and takes the last row, while (8, 0) maps to y = 2, outside the source, and gives 0.
    EXPECT_EQ(SampleTriangleBilinear(from, to, {2, 4}, source), 90);
    EXPECT_EQ(SampleTriangleBilinear(from, to, {5, 0}, source), 220);
    EXPECT_EQ(SampleTriangleBilinear(from, to, {8, 0}, source), 0);

    // A triangle without area yields no sample, but a point on it can still be mapped: halfway
    // between corners with source x of 1 and 0 gives 0.5.
    const TriangleCorners line = {{{0, 0}, {0, 0}, {4, 4}}};
    EXPECT_EQ(SampleTriangleBilinear(line, to, {2, 2}, source), std::nullopt);
    EXPECT_EQ(MapTrianglePoint(line, to, {2, 2}).x, 32768);
}

}  // namespace
}  // namespace zel::cpudraw
