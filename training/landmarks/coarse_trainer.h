// Level 2: every table of the coarse stage, each learnt on what the library's own steps before it make of the
// samples. The samples' points move along as the tables are made.
#pragma once

#include <span>
#include <vector>

#include "samples.h"

namespace lmtrain {

// The orientation table of each point: the one whose descriptor tells the point's error better.
void ChooseBinning(const std::vector<CropSample*>& samples, std::span<zel::landmarks::Binning> binningOfPoints);

// Each point's own regression, and for the kSearched points that it helps least a search filter in its place.
// `searchSamples` are those whose fit searches.
template <int kSearched>
void TrainRefiners(const std::vector<CropSample*>& samples, const std::vector<CropSample*>& searchSamples,
                   std::span<const zel::landmarks::Binning> binning,
                   std::span<const zel::landmarks::OrientationTable> orientations, int32_t maxMove,
                   zel::landmarks::PointRefiners<kSearched>& refiners);

class CoarseTrainer {
public:
    // `nonFaces` are crops of backgrounds, cut as a false detection would be; they teach the scores.
    CoarseTrainer(Model& model, std::vector<CropSample>& samples, std::vector<CropSample>& nonFaces, uint64_t seed)
        : model_(model), samples_(samples), nonFaces_(nonFaces), seed_(seed) {}

    void ChooseBinning();
    void TrainCascades();
    void TrainInnerStep();
    void TrainPointRefiners();
    void TrainShapeModels();
    void TrainBoosted();
    void TrainScores();
    void TrainConfidences();
    void TrainRegions();

    // The mean error in crop pixels of points 0-46 of the frontal and turned samples, for the progress lines.
    void Report(const char* after) const;

private:
    std::vector<CropSample*> Select(bool frontal, bool semiProfile, bool profile, bool reduced) const;
    std::vector<const CropSample*> Whole() const;

    Model& model_;
    std::vector<CropSample>& samples_;
    std::vector<CropSample>& nonFaces_;
    uint64_t seed_;
};

}  // namespace lmtrain
