/*
 * Fits the skin model to the middle of one face. Fit crops that middle from the small image,
 * FitAxes takes the mean and the two minor axes from it, and only then can the thresholds be
 * measured, as they are distances from that mean along those axes. Everything is fixed point, in
 * Q7 unless noted.
 */
#include "cpudraw/effects/deflash/skin_color_model.h"

#include "common/eigen_solver.h"
#include "common/image.h"
#include "common/range_histogram.h"

namespace zel::cpudraw::deflash {
namespace {

template <typename Visit>
void ForEachColor(const ZelImage& image, Visit visit) {
    const YuvPixels pixels(image);
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) visit(pixels.At(x, y));
    }
}

// The central two thirds, in whole chroma samples.
Rect MiddleOf(const Rect& box) {
    // A box at 10 that is 60 wide gives 20 and 40. Clearing the lowest bit keeps all four numbers
    // even.
    return {(box.x + box.width / 6) & ~1, (box.y + box.height / 6) & ~1, (box.width - box.width / 3) & ~1,
            (box.height - box.height / 3) & ~1};
}

// Below it lie hair and shadow; a dark face needs a lower one.
int32_t LumaFloor(int32_t meanLumaQ7, Size smallBox, Size large) {
    // With a large size 480 on its shorter side, a face of 155 is within 10 of a third. It gets
    // the floor of 20 up to a mean luma of 100, other faces only up to 55.
    const bool fillsAThird = std::abs(large.shorterSide() / 3 - smallBox.shorterSide()) < 10;
    return meanLumaQ7 < 55 * 128 || (meanLumaQ7 < 100 * 128 && fillsAThird) ? 20 : 60;
}

}  // namespace

Result<SkinColorModel> SkinColorModel::Fit(const ZelImage& smallImage, const Rect& smallBox, Size large) {
    const Rect middle = Intersection(MiddleOf(smallBox), Rect::Of(SizeOf(smallImage)));
    // Also keeps FitAxes from dividing by a count of zero.
    if (middle.empty()) return ZEL_NO_CORRECTION;
    const ZelImage sample = CropImage(smallImage, middle);

    SkinColorModel model;
    model.FitAxes(sample);
    model.thresholds_ = {model.ProjectionQuantileThreshold(sample, 0), model.ProjectionQuantileThreshold(sample, 1)};
    model.lumaFloor_ = LumaFloor(model.mean_[0], smallBox.size(), large);
    return model;
}

void SkinColorModel::FitAxes(const ZelImage& sample) {
    const int64_t count = SizeOf(sample).area();
    std::array<int64_t, 3> sums{};
    ForEachColor(sample, [&](Yuv color) { sums = {sums[0] + color.y, sums[1] + color.u, sums[2] + color.v}; });
    for (int i = 0; i < 3; ++i) mean_[i] = static_cast<int32_t>(128 * sums[i] / count);

    Matrix3Q16 covariance{};  // First the sums of products in Q7.
    ForEachColor(sample, [&](Yuv color) {
        const Vector offset = OffsetOf(color);
        for (int row = 0; row < 3; ++row) {
            // Offsets stay within 32640 either way, so a product fits in 32 bits; the shift brings
            // it from Q14 back to Q7.
            for (int column = 0; column < 3; ++column) covariance[row][column] += offset[row] * offset[column] >> 7;
        }
    });
    for (Vector3Q16& row : covariance) {
        // The factor 512 lifts the mean from Q7 to Q16.
        for (int64_t& entry : row) entry = entry / count * 512;
    }

    const Matrix3Q16 axes = DecomposeSymmetric(covariance).vectors;
    // Takes the first two eigenvectors, which are columns, and so relies on the solver putting the
    // axis of the widest spread last.
    for (int axis = 0; axis < 2; ++axis) {
        for (int component = 0; component < 3; ++component) {
            minorAxes_[axis][component] = AxisWeightQ7(axes[component][axis]);
        }
    }
}

int32_t SkinColorModel::ProjectionQuantileThreshold(const ZelImage& sample, int axis) const {
    RangeHistogram strays;
    // The histogram has to know the whole range before it can count, hence two passes. For 1000
    // pixels the rank asked for is 998000 >> 10 = 974.
    ForEachColor(sample, [&](Yuv color) { strays.Cover(Stray(OffsetOf(color), axis)); });
    ForEachColor(sample, [&](Yuv color) { strays.Count(Stray(OffsetOf(color), axis)); });
    return strays.ValueAt(SizeOf(sample).area() * 998 >> 10);
}

}  // namespace zel::cpudraw::deflash
