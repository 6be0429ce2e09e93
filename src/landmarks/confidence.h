// How far each fitted point can be trusted, from 0 to 100.
#pragma once

#include <cstdint>
#include <span>

#include "landmarks/descriptors.h"
#include "landmarks/face_record.h"
#include "landmarks/model.h"

namespace zel::landmarks {

// Roughly the square of the point's error, in Q10.
int64_t PointEnergy(const WideDescriptor& descriptor, const PointConfidenceModel& model);

// What the scores say of the whole fit: at most 98.
int32_t GlobalConfidence(FitScores scores, PoseClass pose);

// Where the `leaders` best points of a group are good, raises those that fall far behind them.
void RaiseStragglers(std::span<int32_t> group, int leaders);

// Rates a run of points on the coarse crop, scaled by the global confidence.
void FfdPointConfidences(GreyView crop, const Shape& points, LandmarkRun run, const CoarseModel& model,
                         FfdWorkState& work);

void RateReducedPoints(GreyView crop, const Shape& points, const CoarseModel& model, Confidences& confidences);

}  // namespace zel::landmarks
