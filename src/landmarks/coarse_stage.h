// Stage 2, the fit on the coarse crop. Its steps are listed in the order in which FitCoarse runs them; each decides
// by itself whether it applies to the face. The trainer runs them one at a time.
#pragma once

#include "landmarks/boosted_search.h"
#include "landmarks/region_pass.h"

namespace zel::landmarks {

inline constexpr int kInnerStepShift = 22;

// After RunCascade: one more joint step, on the inner points of faces that are not turned far.
bool TakesInnerStep(const FfdWorkState& work, bool tracking);
void RegressInnerPoints(const CoarseFit& fit);

void RefineSinglePoints(const CoarseFit& fit);

// Makes the eyes, the lips and then the whole face plausible.
void ApplyShapePriors(const CoarseFit& fit);

// The boosted search and the constraints that follow it.
void SearchBoosted(const CoarseFit& fit, IntegralView integral);

// The outline on the side that a profile shows, from the temple or to it.
constexpr LandmarkRun VisibleOutline(PoseClass pose) {
    return {pose == PoseClass::kProfileLeft ? kRightTemple : kChin, 8};
}

// The yaw in degrees that a profile's points in the crop suggest.
int32_t ProfileYaw(const Shape& points, PoseClass pose);

// Sets the points, the scores and the confidences, and the yaw of a profile.
ZelStatus FitCoarse(Allocator& allocator, const CoarseFit& fit);

}  // namespace zel::landmarks
