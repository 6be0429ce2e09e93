/*
 * Describes skin by its mean colour and the axes of its covariance, then measures how far an image
 * strays from that. FitSkinColor has to run first, because MeasureSkinSpread takes the mean and
 * axes from the model. The measuring goes over a coarse lattice of the whole image and then over
 * each pixel of the largest face's crop. Distances are whole Q7 numbers while measured and are
 * divided by 128 when stored.
 */
#include "cpuengine/skin/skin_tone_model.h"

#include <algorithm>
#include <cstdlib>

#include "common/eigen_solver.h"
#include "common/fixed_point.h"
#include "common/image.h"
#include "common/range_histogram.h"

namespace zel::cpuengine {
namespace {

constexpr int32_t kOneQ7 = 128;
constexpr int32_t kLatticeStep = 4;

// The drawing accepts chroma within a reach of typical skin that grows with |toneOffset|. Without the cap, skin as
// colourful as kToneOrigin would shrink that reach to nothing and go uncorrected.
constexpr double kToneOrigin = 2300;
constexpr double kToneOffsetCap = -700;
constexpr double kTonePreviousShare = 0.75;

int32_t SquaredSaturation(int32_t u, int32_t v) {
    return (u - kNeutralChroma) * (u - kNeutralChroma) + (v - kNeutralChroma) * (v - kNeutralChroma);
}

// Each entry is (count * products - first * second) / count². Two samples with Y 100 and 104 have
// the sums 204 and 20816: 2 * 20816 - 204 * 204 = 16, and 16 / 2 / 2 = 4.
Matrix3Q16 CovarianceMatrix(const SkinSums& sums) {
    // The two products may wrap where their difference does not.
    const auto covariance = [count = static_cast<uint64_t>(sums.count)](uint64_t products, uint64_t first,
                                                                        uint64_t second) {
        // Unsigned arithmetic wraps in a defined way, and the cast gives the difference its sign
        // back, since a covariance may be negative.
        const auto scatter = static_cast<int64_t>(count * products - first * second);
        // Signed, because an unsigned divisor would turn a negative scatter into a huge positive
        // number.
        const auto divisor = static_cast<int64_t>(count);
        return int64_t{static_cast<int32_t>(scatter / divisor / divisor)} * 65536;
    };
    const int64_t yu = covariance(sums.yu, sums.y, sums.u);
    const int64_t yv = covariance(sums.yv, sums.y, sums.v);
    const int64_t uv = covariance(sums.uv, sums.u, sums.v);
    return {{{covariance(sums.yy, sums.y, sums.y), yu, yv},
             {yu, covariance(sums.uu, sums.u, sums.u), uv},
             {yv, uv, covariance(sums.vv, sums.v, sums.v)}}};
}

// The first index of `axes` is the colour component and the second the axis, so an axis is a
// column of the matrix.
double MeanOnAxis(const SkinToneModel& model, int axis) {
    return model.axes[0][axis] * model.meanY + model.axes[1][axis] * model.meanU + model.axes[2][axis] * model.meanV;
}

// How far colours lie from the mean along one axis, in Q7.
class AxisDeviation {
public:
    AxisDeviation(const SkinToneModel& model, int axis)
        : weightY_(ToQ7(model.axes[0][axis])),
          weightU_(ToQ7(model.axes[1][axis])),
          weightV_(ToQ7(model.axes[2][axis])),
          mean_(ToQ7(MeanOnAxis(model, axis))) {}

    // Colours are whole numbers, so Q7 weights give a Q7 result: at a weight of 0.5, held as 64, a
    // colour 10 levels of Y from the mean is off by 640, which stands for 5.
    int32_t operator()(Yuv color) const {
        return std::abs(color.y * weightY_ + color.u * weightU_ + color.v * weightV_ - mean_);
    }

private:
    static int32_t ToQ7(double value) { return static_cast<int32_t>(value * kOneQ7); }

    int32_t weightY_, weightU_, weightV_, mean_;
};

double ContrastClass(double meanY, Size crop, Size imageSize) {
    // For an image 1080 pixels on its shorter side, a crop of 351 to 369 counts as a third.
    const bool fillsAThird = std::abs(imageSize.shorterSide() / 3 - crop.shorterSide()) < 10;
    // Below 55 the size of the face does not matter; from 55 to below 100 it decides, and from 100
    // on the class is 60.
    return meanY < 55 || (meanY < 100 && fillsAThird) ? 20 : 60;
}

double SaturationClass(uint64_t meanSquaredSaturation) {
    // A mean of 400 has the root 20 and scores 1405; the whole hundreds, 14, give 98 / 10 = 9.
    // Just below the limit the formula gives 17 as well, so the class does not jump there.
    const uint32_t score = 53 * IntSqrt(meanSquaredSaturation) + 345;
    return score >= 2600 ? 17 : 7 * (score / 100) / 10;
}

}  // namespace

void FitSkinColor(const SkinSums& sums, Mode mode, SkinToneModel& model) {
    const int32_t meanY = ClampToByte(sums.y / sums.count);
    const int32_t meanU = ClampToByte(sums.u / sums.count);
    const int32_t meanV = ClampToByte(sums.v / sums.count);
    model.meanY = meanY;
    model.meanU = meanU;
    model.meanV = meanV;
    // A mean of 130 puts the floor at 90, and a mean of 50 at 20 rather than 10.
    model.lumaFloor = std::max(meanY - 40, 20);

    const Matrix3Q16 axes = DecomposeSymmetric(CovarianceMatrix(sums)).vectors;
    for (int component = 0; component < 3; ++component) {
        for (int axis = 0; axis < 3; ++axis) {
            model.axes[component][axis] = AxisWeightQ7(axes[component][axis]) / double{kOneQ7};
        }
    }
    // These read the mean and the axes back from the model, so both must have been written by now.
    model.meanOnAxis0 = MeanOnAxis(model, 0);
    model.meanOnAxis1 = MeanOnAxis(model, 1);

    // A squared saturation of 500 gives -1800. From 1600 on the cap holds: 1808 would give -492
    // and gives -700.
    const double toneOffset = std::min(SquaredSaturation(meanU, meanV) - kToneOrigin, kToneOffsetCap);
    // In video the old offset is an input, so the model passed in must still hold the one from
    // before; a still picture overwrites it.
    model.toneOffset = mode == Mode::kStill ? toneOffset : Converge(model.toneOffset, toneOffset, kTonePreviousShare);
}

void MeasureSkinSpread(const ZelImage& image, const Rect& largestFace, SkinToneModel& model) {
    if (IsSemiPlanar(image.format) || largestFace == Rect{}) {
        model.spreadLimit = model.axis0Level = model.axis1Level = model.contrastClass = model.saturationClass = 0;
        return;
    }
    const Rect crop = SkinCrop(largestFace, SizeOf(image));
    const YuvPixels pixels(image);
    const AxisDeviation alongAxis0(model, 0);
    const AxisDeviation alongAxis1(model, 1);
    RangeHistogram faceOnAxis0;
    RangeHistogram faceOnAxis1;

    int32_t spread = 0;
    uint64_t saturationSum = 0;
    uint64_t faceSamples = 0;
    for (int32_t y = 0; y < image.height; y += kLatticeStep) {
        for (int32_t x = 0; x < image.width; x += kLatticeStep) {
            const Yuv color = pixels.At(x, y);
            // Taken over the whole image, background included, unlike the histograms and the
            // saturation, which are for the face alone.
            spread = std::max(spread, alongAxis0(color) + alongAxis1(color));
            if (!crop.Contains(Point{x, y})) continue;
            faceOnAxis0.Cover(alongAxis0(color));
            faceOnAxis1.Cover(alongAxis1(color));
            saturationSum += SquaredSaturation(color.u, color.v);
            ++faceSamples;
        }
    }
    model.spreadLimit = 2.0 * spread / kOneQ7;
    model.contrastClass = ContrastClass(model.meanY, crop.size(), SizeOf(image));
    // A small crop can lie between the lattice points, as one of 2 by 2 pixels at (2, 2) does, and
    // then has no samples to divide by.
    model.saturationClass = SaturationClass(faceSamples == 0 ? 0 : saturationSum / faceSamples);

    // The lattice pass gave the histograms their range through Cover; this one counts each pixel
    // of the crop.
    for (int32_t y = crop.y; y < crop.bottom(); ++y) {
        for (int32_t x = crop.x; x < crop.right(); ++x) {
            faceOnAxis0.Count(alongAxis0(pixels.At(x, y)));
            faceOnAxis1.Count(alongAxis1(pixels.At(x, y)));
        }
    }
    // The level is read at this rank instead of at the maximum, so that a few stray pixels do not
    // set it. An area of 10000 gives rank 9804.
    const int64_t rank = crop.area() * 1004 >> 10;  // 98 percent.
    model.axis0Level = faceOnAxis0.ValueAt(rank) / double{kOneQ7};
    model.axis1Level = faceOnAxis1.ValueAt(rank) / double{kOneQ7};
}

}  // namespace zel::cpuengine
