// What is learnt from the labels alone: the start shape, the point sets that crops are aligned to, and the linear
// shape models.
#pragma once

#include <span>
#include <vector>

#include "samples.h"

namespace lmtrain {

// The mean shape and its bends, in the units of the start placement, learnt by undoing the placement that the
// library makes from the detector's eyes.
void TrainStartModel(const std::vector<Scene>& scenes, zel::landmarks::StartModel& start);

// The point sets of every crop. The profile sets are placed in their crop so that the profile yaw formula gives
// about 70 degrees.
void TrainPointSets(const std::vector<Scene>& scenes, Model& model);

// A shape model of the listed points of the samples, in their crops: the mean and the leading modes, in Q16.
// `bounds`, when given, gets three deviations of each parameter.
void TrainShapeModel(const std::vector<const CropSample*>& samples, std::span<const int> points,
                     std::span<int32_t> vectors, std::span<int32_t> bounds = {});

}  // namespace lmtrain
