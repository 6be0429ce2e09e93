// The boosted point detectors: for each point, weak rectangle classifiers that score a candidate patch corner
// highest where the point truly lies.
#pragma once

#include <vector>

#include "samples.h"

namespace lmtrain {

// The furthest a detector looks along either axis, in pixels. Further windows only ever moved points off.
inline constexpr int kMaxBoostedReach = 1;

// A window that reaches so many pixels to either side of the point along each axis; 0 leaves that axis alone.
zel::landmarks::SearchWindow BoostedWindow(int reachX, int reachY);

// Learns the detectors of one crop width from samples whose points are where the steps before the boosted search
// leave them. Each looks along the axes that help its point most on the later training samples, and is kept only
// where it brings its point closer on `validation`; the others are switched off, with every vote 0. `maxSide`
// caps a window's columns and rows.
// The samples of the eye and brow points, and those of the lips, which the library searches on fewer faces.
struct BoostedSamples {
    std::vector<const CropSample*> upper, lips;
};

void TrainBoostedDetectors(const BoostedSamples& samples, const BoostedSamples& validation, int maxSide, uint64_t seed,
                           const char* level, zel::landmarks::BoostedDetectors& detectors);

}  // namespace lmtrain
