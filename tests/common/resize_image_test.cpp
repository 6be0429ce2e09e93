/*
 * Checks ResizeImage byte for byte against a slow reference that applies the sampling formula to
 * one sample at a time. PaddedImage supplies the source, the result and the expectation. The last
 * two start with identical bytes, so a write into the padding shows up as a difference. Small
 * cases then fix the order of the chroma planes and the errors for refused input.
 */
#include "common/resize_image.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace zel {
namespace {

// Each plane is an allocation of its own that ends with its last pixel, and has a stride of its own.
struct PaddedImage {
    // The seed depends on format and width, so two images of one format and size start with equal
    // bytes. The pointers in image lead into planes, so a copy of the object would still point at
    // the first one's pixels.
    PaddedImage(ZelImageFormat format, Size size) : image{format, size.width, size.height} {
        std::minstd_rand random(format + size.width);
        for (int i = 0; i < PlaneCountOf(format); ++i) {
            const Size extent = PlaneExtent(format, size, i);
            const int stride = extent.width + 3 + 2 * i;
            // The last row has no padding, so an access past its end leaves the allocation.
            planes[i].resize((extent.height - 1) * stride + extent.width);
            for (uint8_t& byte : planes[i]) byte = static_cast<uint8_t>(random() >> 8);
            image.planes[i] = {stride, planes[i].data()};
        }
    }

    ZelImage image;
    std::array<std::vector<uint8_t>, 3> planes;
};

void SampleByDefinition(Channel<uint8_t> from, Channel<uint8_t> to, SamplingSteps steps, int factor) {
    for (int y = 0; y < to.height; ++y) {
        for (int x = 0; x < to.width; ++x) {
            // Steps count 1/65536 of a source sample: with a step of 131072 and a factor of 2, x =
            // 3 reads column 12.
            to.At(x, y) = from.At((factor * x * steps.x) >> 16, (factor * y * steps.y) >> 16);
        }
    }
}

TEST(ResizeImage, EveryPairOfFormatsTakesTheNearestSampleAndLeavesThePadding) {
    const std::pair<ZelImageFormat, ZelImageFormat> kPairs[] = {
        {ZEL_IMG_444_PACKED, ZEL_IMG_I420}, {ZEL_IMG_444_PACKED, ZEL_IMG_NV21},
        {ZEL_IMG_YUYV, ZEL_IMG_YUYV_ALT},   {ZEL_IMG_UYVY, ZEL_IMG_UYVY},
        {ZEL_IMG_NV21, ZEL_IMG_I420},       {ZEL_IMG_NV12, ZEL_IMG_NV21},
        {ZEL_IMG_NV21, ZEL_IMG_NV21},       {ZEL_IMG_NV12, ZEL_IMG_NV12},
        {ZEL_IMG_YV12, ZEL_IMG_I420},       {ZEL_IMG_422_PLANAR, ZEL_IMG_422_PLANAR}};
    constexpr Size kSource{144, 24};
    for (const auto& [fromFormat, toFormat] : kPairs) {
        // The last size shrinks the width from 144 to 62 while it enlarges the height from 24 to
        // 38.
        for (const Size size : {kSource, Size{72, 12}, Size{48, 8}, Size{36, 6}, Size{288, 48}, Size{62, 38}}) {
            const PaddedImage source(fromFormat, kSource);
            const PaddedImage actual(toFormat, size);
            const PaddedImage expected(toFormat, size);
            const YuvChannels from = ChannelsOf(source.image);
            const YuvChannels to = ChannelsOf(expected.image);
            const auto steps = SamplingSteps::Between(kSource, size);
            // The 4:4:4 source has a chroma sample for each pixel, so neighbouring target chroma
            // samples lie two of them apart before scaling.
            const int chromaFactor = fromFormat == ZEL_IMG_444_PACKED ? 2 : 1;
            SampleByDefinition(from.y, to.y, steps, 1);
            SampleByDefinition(from.u, to.u, steps, chromaFactor);
            SampleByDefinition(from.v, to.v, steps, chromaFactor);

            ASSERT_EQ(ResizeImage(source.image, actual.image), ZEL_OK);
            EXPECT_EQ(actual.planes, expected.planes) << std::hex << fromFormat << " to " << toFormat;
        }
    }
}

TEST(ResizeImage, ChromaLandsInItsOwnPlane) {
    uint8_t nv21[] = {1, 2, 3, 4, /*V*/ 200, /*U*/ 100};
    uint8_t i420[6] = {};
    ASSERT_EQ(ResizeImage({ZEL_IMG_NV21, 2, 2, {{2, nv21}, {2, nv21 + 4}}},
                          {ZEL_IMG_I420, 2, 2, {{2, i420}, {1, i420 + 4}, {1, i420 + 5}}}),
              ZEL_OK);
    EXPECT_EQ(std::vector(i420, i420 + 6), (std::vector<uint8_t>{1, 2, 3, 4, 100, 200}));
}

TEST(ResizeImage, RefusesOtherPairsAndOddSubsampling) {
    const PaddedImage odd(ZEL_IMG_I420, {5, 4});
    // The pair is judged before the size: the odd target is reported here as a wrong pair.
    EXPECT_EQ(ResizeImage(PaddedImage(ZEL_IMG_YUYV, {8, 8}).image, odd.image), ZEL_INVALID_ARG);
    EXPECT_EQ(ResizeImage(PaddedImage(ZEL_IMG_444_PACKED, {8, 8}).image, odd.image), ZEL_BAD_IMAGE_SIZE);
    // A refused call leaves the target's bytes as they were.
    EXPECT_EQ(odd.planes, PaddedImage(ZEL_IMG_I420, {5, 4}).planes);
}

}  // namespace
}  // namespace zel
