/*
 * Runs the region blend on small noise frames and compares the three components with a formula
 * worked out sample by sample. Noise from one seed is drawn twice, so a fresh image serves as the
 * original after the blend has changed the frame in place. A weight of 0 outside the rectangle
 * checks that nothing there changes. The last test fits a spline to lip landmarks taken from a
 * known arc.
 */
#include "cpudraw/effects/region_blend.h"

#include <gtest/gtest.h>

#include "cpudraw/effects/lip_contour.h"
#include "cpudraw/test_images.h"

namespace zel::cpudraw {
namespace {

using test::PaddedImage;
using test::SamplesOf;
using test::Tabulate;

constexpr Size kFrameSize = {40, 24};

YuvCurves ConstantCurves(uint8_t y, uint8_t u, uint8_t v) {
    YuvCurves curves;
    curves.y.fill(y);
    curves.u.fill(u);
    curves.v.fill(v);
    return curves;
}

// Checks each component of `after` against `weightAt(x, y)`, which takes the frame's pixels.
template <typename WeightAt>
void ExpectBlended(const PaddedImage& before, const PaddedImage& after, const YuvCurves& curves, WeightAt weightAt) {
    const auto check = [&](Channel<uint8_t> YuvChannels::*component, const Curve& curve) {
        const Channel<uint8_t> original = before.channels().*component;
        const auto expectedAt = [&](int x, int y) {
            // Weights are given per frame pixel, so positions are scaled up first: chroma sample
            // (13, 7) of a 20 x 12 plane takes the weight of pixel (26, 14).
            const int weight = weightAt(x * kFrameSize.width / original.width, y * kFrameSize.height / original.height);
            return MoveTowards(original.At(x, y), curve[original.At(x, y)], weight);
        };
        EXPECT_EQ(SamplesOf(after.channels().*component), Tabulate(original.size(), expectedAt));
    };
    check(&YuvChannels::y, curves.y);
    check(&YuvChannels::u, curves.u);
    check(&YuvChannels::v, curves.v);
}

TEST(RegionBlend, StretchesTheMaskOverTheRectangleInEveryLayout) {
    constexpr Rect kRect = {24, 12, 16, 12};
    const PaddedImage mask = PaddedImage::Noise(ZEL_IMG_GRAY, {4, 6});
    const YuvCurves curves = ConstantCurves(250, 10, 140);
    for (const ZelImageFormat format : test::kYuvLayouts) {
        SCOPED_TRACE(format);
        const PaddedImage frame = PaddedImage::Noise(format, kFrameSize);
        // Moved by 2, the rectangle would end at column 42 of 40. The comparison below also shows
        // that the refused call left the frame alone.
        EXPECT_EQ(BlendRegionColor(frame.view(), kRect.MovedBy({2, 0}), curves, mask.plane()), ZEL_INVALID_ARG);
        ASSERT_EQ(BlendRegionColor(frame.view(), kRect, curves, mask.plane()), ZEL_OK);
        ExpectBlended(PaddedImage::Noise(format, kFrameSize), frame, curves, [&](int x, int y) {
            // A mask sample covers 4 x 2 pixels, so pixel (31, 17) reads sample (1, 2).
            return kRect.Contains(Point{x, y}) ? mask.plane().At((x - kRect.x) / 4, (y - kRect.y) / 2) : 0;
        });
    }
    const PaddedImage swapped(ZEL_IMG_YV12, kFrameSize);
    EXPECT_EQ(BlendRegionColor(swapped.view(), kRect, curves, mask.plane()), ZEL_NOT_SUPPORTED);
}

TEST(RegionBlend, InterpolatesAReducedMaskInEveryLayout) {
    constexpr Rect kRect = {4, 8, 6, 6};
    // Each mask sample spans 2 x 2 pixels, and pixels between two samples take their mean with
    // halves cut off: 80 and 255 give 167, then 167 and 60 give 113. The third mask row is met
    // only halfway, in rows 3 and 5 of the weights.
    constexpr uint8_t kMask[] = {0, 40, 200, 80, 120, 0, 255, 0, 16};
    const auto mask = Plane<const uint8_t>::Packed(kMask, {3, 3});
    // The last column of blocks is level, and the last row of blocks repeats the one above it.
    constexpr int kWeights[6][6] = {{0, 20, 40, 120, 200, 200}, {40, 60, 80, 90, 100, 100}, {80, 100, 120, 60, 0, 0},
                                    {167, 113, 60, 34, 8, 8},   {80, 100, 120, 60, 0, 0},   {167, 113, 60, 34, 8, 8}};
    const YuvCurves curves = ConstantCurves(250, 10, 140);
    for (const ZelImageFormat format : {ZEL_IMG_NV12, ZEL_IMG_NV21, ZEL_IMG_I420, ZEL_IMG_444_PLANAR, ZEL_IMG_UYVY}) {
        SCOPED_TRACE(format);
        const PaddedImage frame = PaddedImage::Noise(format, kFrameSize);
        ASSERT_EQ(BlendRegionColorBilinear(frame.view(), kRect, curves, mask), ZEL_OK);
        ExpectBlended(PaddedImage::Noise(format, kFrameSize), frame, curves, [&](int x, int y) {
            return kRect.Contains(Point{x, y}) ? kWeights[y - kRect.y][x - kRect.x] : 0;
        });
    }
}

TEST(RegionBlend, SharpensAgainstTheBlurredCopy) {
    const PaddedImage frame(ZEL_IMG_NV21, {4, 2});
    std::ranges::copy(std::array{100, 110, 10, 250}, frame.plane().Row(0));
    const PaddedImage mask = PaddedImage::Flat({1, 1}, 128);
    const PaddedImage blurred = PaddedImage::Flat({4, 2}, 100);
    const YuvCurves identity = {IdentityCurve(), IdentityCurve(), IdentityCurve()};
    // Identity curves leave only the sharpening, which here doubles the distance from the blurred
    // 100, clamps to a byte and is then applied at half weight. So 110 aims at 130 and gets 120,
    // 10 aims at 0 and gets 5, and 250 aims at 255 and gets 252.
    ASSERT_EQ(BlendRegionColor(frame.view(), {0, 0, 4, 2}, identity, mask.plane(), {blurred.plane(), 510}), ZEL_OK);
    EXPECT_EQ(SamplesOf(frame.plane().Crop({0, 0, 4, 1})), (std::vector{100, 120, 5, 252}));
}

TEST(LipContour, FollowsAnArcThroughPointsInAnyOrderAndSeparatesEqualColumns) {
    const auto arc = [](int x) { return 100 - x * x / 200; };
    FacePoints points;
    int x = 90;
    for (const LandmarkIndex index : kOuterLowerLip) {
        points[index] = {x, arc(x)};
        x -= 30;
    }
    const CubicSpline contour = FitLipContour(points, kOuterLowerLip);
    EXPECT_EQ(contour.firstX(), -90);
    for (const LandmarkIndex index : kOuterLowerLip) {
        EXPECT_EQ(contour.EvaluateCubicSpline(points[index].x), points[index].y);
    }
    // The close match is asked for only up to 30, because the level end at 90 pulls the curve off
    // the arc: arc(80) is 68, and the contour has to lie below 66 there.
    for (x = -90; x <= 30; ++x) EXPECT_NEAR(contour.EvaluateCubicSpline(x), arc(x), 1) << x;
    EXPECT_LT(contour.EvaluateCubicSpline(80), arc(80) - 2) << "it levels out at the last point";

    // With all landmarks in column 7 there is no slope to fit. Equal columns are pushed apart, the
    // last one to 11, and the curve stays level at 5.
    points.fill({7, 5});
    const CubicSpline collapsed = FitLipContour(points, kInnerUpperLip);
    EXPECT_EQ(collapsed.lastX(), 11);
    EXPECT_EQ(collapsed.EvaluateCubicSpline(9), 5);
}

}  // namespace
}  // namespace zel::cpudraw
