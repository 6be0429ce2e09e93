// Linear shape models: points are made plausible by rebuilding them from a few parameters.
// The points are not aligned first, so a model's modes also hold what is left of shift, scale and rotation.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "landmarks/model.h"

namespace zel::landmarks {

inline constexpr int kMaxModes = 36;

// `model` is a ShapeModel of these points. There is one parameter, in Q16 pixels, for each of its first modes.
void FfdShapeProject(std::span<const Point> points, std::span<const int32_t> model, std::span<int32_t> parameters);
void FfdShapeReconstruct(std::span<const int32_t> parameters, std::span<const int32_t> model, std::span<Point> points);

// Limits the magnitudes of the first parameters, one for each bound.
void LimitParameters(std::span<int32_t> parameters, std::span<const int32_t> bounds);

// Projects the points on the first `modes` modes and rebuilds them.
void ConstrainShape(std::span<Point> points, std::span<const int32_t> model, int modes,
                    std::span<const int32_t> bounds = {});

template <int kModes>
void ConstrainFace(Shape& points, const FaceShapeModel<kModes>& model) {
    ConstrainShape(PointsOf(points, kRegressed), model.vectors, kModes, model.bounds);
}

template <int kModes>
void ConstrainEyes(Shape& points, const RegionShapeModels<kModes>& models, int modes) {
    ConstrainShape(PointsOf(points, kBothEyes), models.eyes, modes);
}

template <int kModes>
void ConstrainLips(Shape& points, const RegionShapeModels<kModes>& models, int modes) {
    ConstrainShape(PointsOf(points, kOuterLips), models.lips, modes);
}

// Holds back the leading parameters where they jump from the previous frame's.
void DampParameters(std::span<int32_t> parameters, std::span<const int32_t> previous);

}  // namespace zel::landmarks
