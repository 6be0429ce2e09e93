/*
 * Projects points on a linear shape model and rebuilds them from the resulting parameters.
 * ConstrainShape does both in place with the limits in between, while DampParameters works on
 * parameters alone. A model is one flat array: the mean's x values, then its y values, then the
 * modes in the same layout. The number of points passed in sets the stride, so it must be the one
 * that the model was built for.
 */
#include "landmarks/shape_model.h"

#include <algorithm>
#include <cstdlib>

namespace zel::landmarks {
namespace {

// The mean or one mode of a model.
struct ShapeVector {
    std::span<const int32_t> x, y;
};

ShapeVector MeanOfModel(std::span<const int32_t> model, size_t pointCount) {
    return {model.first(pointCount), model.subspan(pointCount, pointCount)};
}

ShapeVector ModeOfModel(std::span<const int32_t> model, size_t pointCount, size_t mode) {
    // With 62 points a vector takes 124 numbers, so mode 0 starts at 124 and mode 2 at 372.
    return MeanOfModel(model.subspan(2 * pointCount * (1 + mode)), pointCount);
}

}  // namespace

void FfdShapeProject(std::span<const Point> points, std::span<const int32_t> model, std::span<int32_t> parameters) {
    const ShapeVector mean = MeanOfModel(model, points.size());
    for (size_t k = 0; k < parameters.size(); ++k) {
        const ShapeVector mode = ModeOfModel(model, points.size(), k);
        int64_t sum = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const Point offset = points[i] - Q16ToQ10({mean.x[i], mean.y[i]});
            sum += int64_t{offset.x} * mode.x[i] + int64_t{offset.y} * mode.y[i];
        }
        // Q10 offsets times Q16 modes give a Q26 sum, which the shift brings to Q16. The lower
        // limit is -INT32_MAX, so that a parameter can be negated without overflow.
        parameters[k] = static_cast<int32_t>(std::clamp<int64_t>(RoundShift(sum, kPixelBits), -INT32_MAX, INT32_MAX));
    }
}

void FfdShapeReconstruct(std::span<const int32_t> parameters, std::span<const int32_t> model, std::span<Point> points) {
    const ShapeVector mean = MeanOfModel(model, points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        int64_t x = int64_t{mean.x[i]} << 8, y = int64_t{mean.y[i]} << 8;  // Q24.
        for (size_t k = 0; k < parameters.size(); ++k) {
            const ShapeVector mode = ModeOfModel(model, points.size(), k);
            // Both factors drop to Q12 so that the product is Q24 like the mean. 2.0 times 0.5 is
            // 8192 * 2048 = 2^24, which the last shift turns into 1024, one pixel.
            x += int64_t{mode.x[i] >> 4} * (parameters[k] >> 4);
            y += int64_t{mode.y[i] >> 4} * (parameters[k] >> 4);
        }
        points[i] = LimitedPoint(RoundShift(x, 14), RoundShift(y, 14));
    }
}

void LimitParameters(std::span<int32_t> parameters, std::span<const int32_t> bounds) {
    // Empty bounds leave the parameters as they are. A bound must not be negative, since
    // std::clamp needs its limits in order.
    for (size_t k = 0; k < bounds.size(); ++k) parameters[k] = std::clamp(parameters[k], -bounds[k], bounds[k]);
}

void ConstrainShape(std::span<Point> points, std::span<const int32_t> model, int modes,
                    std::span<const int32_t> bounds) {
    // Left uninitialised because the projection fills each parameter in use. `modes` must not
    // exceed kMaxModes.
    std::array<int32_t, kMaxModes> storage;
    const std::span<int32_t> parameters = std::span(storage).first(modes);
    FfdShapeProject(points, model, parameters);
    LimitParameters(parameters, bounds);
    FfdShapeReconstruct(parameters, model, points);
}

void DampParameters(std::span<int32_t> parameters, std::span<const int32_t> previous) {
    constexpr int kLightlyDamped = 5, kDamped = 15;
    for (int k = 0; k < kDamped; ++k) {
        const int64_t quarters = k < kLightlyDamped ? 3 : 2;
        const int64_t change = int64_t{parameters[k]} - previous[k];
        // From 1000 to 2000, a lightly damped parameter changes by more than 750 and ends at 1750,
        // a later one at 1500. A change from 1000 to 1700 passes untouched among the first five.
        // Both spans must hold at least kDamped values.
        if (std::abs(change) > std::abs(previous[k] * quarters / 4)) {
            parameters[k] = static_cast<int32_t>(previous[k] + change * quarters / 4);
        }
    }
}

}  // namespace zel::landmarks
