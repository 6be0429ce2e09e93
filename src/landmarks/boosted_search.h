// Moving eye, brow and lip points to the best score of boosted rectangle features.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "landmarks/crop.h"
#include "landmarks/model.h"

namespace zel::landmarks {

// Each entry is the sum of the pixels up to and including its own row and column.
using IntegralView = Plane<const int32_t>;

Result<OwnedPlane<int32_t>> IntegrateCrop(Allocator& allocator, GreyView crop);

// A candidate is named by a corner that lies so far above and left of the point.
inline constexpr int32_t kCornerToPoint = 5;

struct HaarValue {
    int32_t contrast = 0;
    int32_t sum = 0;  // Of the whole rectangle; 0 where the classifier does not apply.
};

HaarValue MeasureHaar(IntegralView integral, Point corner, const WeakClassifier& classifier);
int32_t FfdHaarScore(IntegralView integral, Point corner, const BoostedDetector& detector);

// The weighted mean of the candidates around the best one.
Point FfdHaarWindowSearch(IntegralView integral, Point point, const BoostedDetector& detector);

struct BoostedParts {
    bool eyes = false;
    bool brows = false;
    bool lips = false;
};

void FfdHaarPointRefine(IntegralView integral, const BoostedDetectors& detectors, BoostedParts parts, Shape& points);

}  // namespace zel::landmarks
