// Moving single points by what their own surroundings show.
#pragma once

#include <span>

#include "landmarks/crop.h"
#include "landmarks/model.h"

namespace zel::landmarks {

inline constexpr int32_t kMaxCoarseMove = 5 * kPixel;
inline constexpr int32_t kMaxFinerMove = 6 * kPixel;
inline constexpr int32_t kMaxSearchRange = 4 * kPixel;

// Moves by no more than `maxMove` along each axis.
Point RegressPoint(GreyView crop, Point point, Binning binning, const PointRegression& regression, int32_t maxMove);

// Moves by whole pixels to the filter's lowest response within the lowest block of 3 x 3 responses. A point whose
// search would leave the crop stays.
Point FfdPointSearch(GreyView crop, Point point, const PointSearch& search, const OrientationTable& orientations);

// `searchOrientations` is indexed by Binning; when it is empty, the searched points are left alone.
template <int kSearched>
void RefinePoints(GreyView crop, const PointRefiners<kSearched>& refiners, std::span<const Binning> binning,
                  std::span<const OrientationTable> searchOrientations, int32_t maxMove, Shape& points) {
    auto regression = refiners.regressions.begin();
    auto search = refiners.searches.begin();
    for (int i = 0; i < kRegressedCount; ++i) {
        if (refiners.regressed[i]) {
            if (refiners.refined[i]) points[i] = RegressPoint(crop, points[i], binning[i], *regression, maxMove);
            ++regression;
        } else if constexpr (kSearched > 0) {
            if (refiners.refined[i] && !searchOrientations.empty()) {
                points[i] = FfdPointSearch(crop, points[i], *search, searchOrientations[static_cast<int>(binning[i])]);
            }
            ++search;
        }
    }
}

}  // namespace zel::landmarks
