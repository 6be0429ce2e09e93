// The engine's side of landmark fitting, against the real landmark library.
#include "engine/landmark_step.h"

#include <gtest/gtest.h>

#include <cmath>

#include "photo/frame.h"
#include "support/portrait.h"

namespace zel::engine {
namespace {

using photo::Frame;
using test::Portrait;

// The mean distance of the inner points from those placed by hand, in eye distances.
double FitError(const CorrectionFace& face, const Portrait& portrait) {
    const CorrectionFace truth = portrait.AnalysedFace();
    double sum = 0;
    for (int i = 0; i < kRightTemple; ++i) sum += std::sqrt(SquaredDistance(face.points[i], truth.points[i]));
    return sum / static_cast<int>(kRightTemple) / (43 * portrait.scale);
}

constexpr double kGoodFit = 0.07;

class LandmarkStep : public testing::Test {
protected:
    void SetUp() override {
        Result<Component<FfdDetector>> created = CreateLandmarkDetector(MallocAllocator(), true);
        ASSERT_TRUE(created.ok());
        detector_ = std::move(*created);
    }

    Faces Fit(const Frame& frame, LandmarkImage::Fitting fitting, std::initializer_list<CorrectionFace> given) {
        Faces faces;
        for (const CorrectionFace& face : given) faces.push_back(face);
        LandmarkImage image;
        EXPECT_EQ(image.Capture(MallocAllocator(), frame.image(), fitting), ZEL_OK);
        EXPECT_EQ(DetectFaceFeatures2(*detector_, image, faces), ZEL_OK);
        return faces;
    }

    Component<FfdDetector> detector_;
};

// A large frame is fitted at 1280 pixels, and its points are put back on its own chroma grid.
TEST_F(LandmarkStep, PointsComeBackInTheFramesPixels) {
    const Portrait portrait{.size = {1920, 1080}, .scale = 5, .shift = {300, 0}};
    const Faces fitted = Fit(Frame(portrait.Draw()), LandmarkImage::Fitting::kReduced, {portrait.AnalysedFace()});
    EXPECT_LT(FitError(fitted[0], portrait), kGoodFit);
    EXPECT_TRUE(
        std::ranges::all_of(fitted[0].points, [](Point point) { return point.x % 2 == 0 && point.y % 2 == 0; }));
}

// A face that the library refuses loses its old points, and the faces after it are fitted all the same.
TEST_F(LandmarkStep, ARefusedFaceHoldsUpNoOther) {
    const Portrait portrait{.size = {640, 480}, .scale = 2};
    CorrectionFace refused{.id = 7};
    refused.points.fill({100, 100});
    const Faces fitted =
        Fit(Frame(portrait.Draw()), LandmarkImage::Fitting::kDirect, {refused, portrait.AnalysedFace()});
    EXPECT_TRUE(std::ranges::all_of(fitted[0].points, [](Point point) { return point == Point{}; }));
    EXPECT_LT(FitError(fitted[1], portrait), kGoodFit);
}

// An image that the library cannot take leaves no face queued to be fitted in place of the next frame's.
TEST_F(LandmarkStep, AFailedFitLeavesNothingBehind) {
    CorrectionFace elsewhere{.id = 3, .rect = {40, 20, 120, 120}};
    elsewhere.points.fill({1, 1});
    const Faces unfitted = Fit(Frame(5002, 200), LandmarkImage::Fitting::kDirect, {elsewhere});
    EXPECT_TRUE(std::ranges::all_of(unfitted[0].points, [](Point point) { return point == Point{}; }));

    const Portrait portrait{.size = {640, 480}, .scale = 2};
    const Faces fitted = Fit(Frame(portrait.Draw()), LandmarkImage::Fitting::kDirect, {portrait.AnalysedFace()});
    EXPECT_LT(FitError(fitted[0], portrait), kGoodFit);
}

}  // namespace
}  // namespace zel::engine
