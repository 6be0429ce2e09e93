// Steadying a tracked face's points against the noise of each new fit.
#pragma once

#include <cstdint>

#include "landmarks/face_record.h"

namespace zel::landmarks {

// Adds a position to a point's history and returns where its recent motions would have put it.
Point PredictMotion(FfdMotionHistory& history, Point position);

// Puts features that have barely moved back to `previous`, then blends every point with its prediction.
// Sets whether that leaves the points lagging.
void Stabilise(FfdWorkState& work, const Shape& previous, Point motionThresholds, int32_t smoothingPercent);

}  // namespace zel::landmarks
