#include "classifier/alignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "classifier/alignment_tables.h"

namespace zel::classifier {
namespace {

// Each pixel holds its own column or row, so that a crop shows where it was sampled.
class Alignment : public testing::Test {
protected:
    static constexpr Size kImageSize{256, 256};

    std::vector<uint8_t> CropOfRamp(const FcFace& face, bool vertical) {
        std::vector<uint8_t> ramp(kImageSize.area()), crop(kCropSize.area());
        for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(vertical ? i / 256 : i % 256);
        EXPECT_EQ(CropFace(Plane<const uint8_t>::Packed(ramp.data(), kImageSize), face,
                           Plane<uint8_t>::Packed(crop.data(), kCropSize)),
                  ZEL_OK);
        return crop;
    }

    void ExpectSampledAt(const FcFace& face, Point cropPixel, double x, double y) {
        const int index = cropPixel.y * kCropSize.width + cropPixel.x;
        EXPECT_NEAR(CropOfRamp(face, false)[index], x, 1.5);
        EXPECT_NEAR(CropOfRamp(face, true)[index], y, 1.5);
    }
};

TEST_F(Alignment, EyesTurnAndScaleTheCrop) {
    const FcFace lying{.eye1 = {150, 100}, .eye2 = {150, 164}};
    ExpectSampledAt(lying, {23, 34}, 150, 99);
    ExpectSampledAt(lying, {56, 34}, 150, 165);
    ExpectSampledAt(lying, {40, 84}, 50, 133);

    const FcFace atTheEdge{.eye1 = {10, 100}, .eye2 = {42, 100}};
    ExpectSampledAt(atTheEdge, {13, 34}, 0, 0);
    ExpectSampledAt(atTheEdge, {14, 34}, 0.5, 100);
}

TEST_F(Alignment, EnoughLandmarksOverrideTheEyes) {
    std::vector<Point> upsideDown;
    for (const Point point : FcReferenceShape) {
        upsideDown.push_back({220 - static_cast<int>(std::lround(point.x / 512.0)),
                              230 - static_cast<int>(std::lround(point.y / 512.0))});
    }
    FcFace face{.eye1 = {100, 100}, .eye2 = {132, 100}, .landmarks = upsideDown.data(), .landmarkCount = 47};
    ExpectSampledAt(face, {20, 30}, 180, 170);
    ExpectSampledAt(face, {60, 75}, 100, 80);

    face.landmarkCount = 46;
    ExpectSampledAt(face, {20, 30}, 96.5, 96);
}

// Large scales run past the end of the weights, and past 32 bits in the sums.
TEST_F(Alignment, AveragesFineDetailAwayAtAnyScale) {
    std::vector<uint8_t> checks(kImageSize.area());
    for (size_t i = 0; i < checks.size(); ++i) checks[i] = (i + i / 256) % 2 ? 250 : 150;
    for (const double scale : {3.0, 4.7, 13.4, 45.0, 100.0, 30000.0}) {
        uint8_t pixel = 0;
        const Similarity transform{static_cast<int64_t>(scale * 1024), 0, 128 * 1024 + 300, 128 * 1024 + 200};
        ASSERT_EQ(FcAlignFace(Plane<const uint8_t>::Packed(checks.data(), kImageSize), transform, {&pixel, 1, 1, 1}),
                  ZEL_OK);
        EXPECT_NEAR(pixel, 200, 2) << "scale " << scale;
    }
}

}  // namespace
}  // namespace zel::classifier
