// Level 2: every table of the coarse stage, each learnt on what the library's own steps before it make of the
// samples. The samples' points move along as the tables are made.
#pragma once

#include <span>
#include <vector>

#include "samples.h"

namespace lmtrain {

// The orientation table of each point: the one whose descriptor tells the point's error better.
void ChooseBinning(const std::vector<CropSample*>& samples, std::span<zel::landmarks::Binning> binningOfPoints);

class CoarseTrainer {
public:
    // `nonFaces` are crops of backgrounds, cut as a false detection would be; they teach the scores. `validation`
    // are stills of faces that no table learns from, which decide whether the tables of single points are kept.
    CoarseTrainer(Model& model, std::vector<CropSample>& samples, std::vector<CropSample>& nonFaces,
                  std::vector<CropSample>& validation, uint64_t seed)
        : model_(model), samples_(samples), nonFaces_(nonFaces), validation_(validation), seed_(seed) {}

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
    // The same of the validation stills, from the point refiners on.
    void ReportValidation(const char* after) const;

private:
    std::vector<CropSample*> Select(bool frontal, bool semiProfile, bool profile, bool reduced) const;
    std::vector<const CropSample*> Whole() const;
    std::vector<CropSample*> Validation() const;

    Model& model_;
    std::vector<CropSample>& samples_;
    std::vector<CropSample>& nonFaces_;
    std::vector<CropSample>& validation_;
    uint64_t seed_;
};

}  // namespace lmtrain
