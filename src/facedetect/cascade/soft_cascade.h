// The soft cascade: a sum of weak features that must stay above a running threshold.
#pragma once

#include <cstdint>

#include "facedetect/cascade/feature_evaluators.h"
#include "facedetect/cascade/model_file.h"

namespace zel::facedetect {

inline constexpr int32_t kCascadeRejected = -1;

// The window's score, 0 or more, or kCascadeRejected. `context.lutBase` is `cascade.luts()`.
// With a miss tolerance, a window that has passed the first eighth of the records may miss a few thresholds.
int32_t CascadeEvaluate(const FdEvalContext& context, Cascade cascade);

// Runs the cascade on many windows, whose sums and misses start at 0. Returns the front of `windows`,
// which then holds all that CascadeEvaluate accepts, in their order.
std::span<SiftedWindow> CascadeSift(const FdEvalContext& context, Cascade cascade, std::span<SiftedWindow> windows);

}  // namespace zel::facedetect
