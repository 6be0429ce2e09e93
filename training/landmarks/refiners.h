// The tables that refine single points: each point's own regression, and a search filter in place of it for the
// points that their regression helps least.
#pragma once

#include <span>
#include <vector>

#include "samples.h"

namespace lmtrain {

// The faces on which the library refines single points, and those of them on which it also searches.
struct RefinerSamples {
    std::vector<const CropSample*> all, searched;
};

// Learns on `samples` and keeps each regression and search only where it brings its point closer on `validation`;
// the others are switched off by their refine flag. Prints what each searched point keeps.
template <int kSearched>
void TrainRefiners(const RefinerSamples& samples, const RefinerSamples& validation,
                   std::span<const zel::landmarks::Binning> binning,
                   std::span<const zel::landmarks::OrientationTable> orientations, int32_t maxMove, const char* level,
                   zel::landmarks::PointRefiners<kSearched>& refiners);

// How far a search reaches along x for a reach of `reachY` along y: the same number of candidates, which lie two
// pixels apart across the crops that the library searches every second column of.
int32_t SearchReachX(int cropWidth, int reachY);

}  // namespace lmtrain
