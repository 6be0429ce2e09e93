// Linear maps from the descriptors of many points: to their moves, to the whole shape's move, and to a score.
// `shift` is the number of fractional bits of the weights.
#pragma once

#include <cstdint>
#include <span>

#include "landmarks/model.h"

namespace zel::landmarks {

inline constexpr int kScoreShift = 13;

// `descriptors` holds whole descriptors; `weights` is at least as long.
int64_t DotProduct(std::span<const int16_t> descriptors, std::span<const int16_t> weights);

// Moves every point. Descriptors of mirrored patches give mirrored moves, which `mirrored` turns back.
void FfdRegressStep(std::span<Point> points, std::span<const int16_t> descriptors, std::span<const int16_t> weights,
                    int shift, bool mirrored = false);

// The point of the coarse crop about which the global step turns and scales a face.
Point GlobalStepCentre(PoseClass pose);

// Turns, scales and moves the regressed points as one, by no more than these limits.
inline constexpr int32_t kMaxGlobalTurn = 1536;    // In 1/128 degree.
inline constexpr int32_t kMaxGlobalScale = 13107;  // Q16.
inline constexpr int32_t kMaxGlobalShift = 13056;
void FfdGlobalStep(Shape& points, std::span<const int16_t> descriptors, std::span<const int16_t> weights, int shift,
                   PoseClass pose);

// Lower is better.
int32_t FitScore(std::span<const int16_t> descriptors, std::span<const int16_t> weights);

// Whether the patches of all these points lie inside the coarse crop.
bool InSafeArea(std::span<const Point> points);

}  // namespace zel::landmarks
