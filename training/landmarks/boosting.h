// The boosted point detectors: for each point, weak rectangle classifiers that score a candidate patch corner
// highest where the point truly lies.
#pragma once

#include <vector>

#include "samples.h"

namespace lmtrain {

// Learns the detectors of one crop width from samples whose points are where the steps before the boosted search
// leave them. The window of each detector covers the errors seen there; `maxSide` caps its columns and rows.
void TrainBoostedDetectors(const std::vector<const CropSample*>& samples, int maxSide, uint64_t seed,
                           zel::landmarks::BoostedDetectors& detectors);

}  // namespace lmtrain
