// Real-valued boosting under the logistic loss. After each few features, all tables are fitted again together.
#pragma once

#include <vector>

#include "facedetect/additive_model.h"

namespace facetrain {

// How strongly the entries of neighbouring bins are pulled together, in units of the loss's curvature.
struct Smoothing {
    float box;
    float census;
};

class Booster {
public:
    Booster(int windowSize, Smoothing smoothing) : windowSize_(windowSize), smoothing_(smoothing) {}

    const AdditiveModel& model() const { return model_; }
    size_t sampleCount() const { return samples_.size(); }
    const Sample& sample(size_t index) const { return samples_[index]; }
    bool isFace(size_t index) const { return signs_[index] > 0; }
    int windowSize() const { return windowSize_; }

    // `bins` are the samples' under the present model.
    void AddSamples(std::vector<Sample> samples, const std::vector<BinRow>& bins, bool areFaces, float weight);
    void ScaleFaceWeights(float factor);

    // Drops half of the samples that are far on the right side, and doubles the weight of the other half.
    void ThinOut(Random& random);

    // How hard each sample pulls on the model: the magnitude of the loss's gradient.
    std::vector<float> Pulls() const;

    void AddFeatures(std::span<const Feature> features);
    void RemoveWeakest(int boxCount, int censusCount);

    // The terms so far stay as they are: they run first, and must go on rejecting easy windows.
    void Freeze() { frozenCount_ = model_.terms.size(); }

    // Takes a Newton step on each table in turn, `sweeps` times over.
    void Refit(int sweeps);

private:
    void RefitTerm(size_t index);
    void AddToScores(size_t term, std::span<const float> lut);

    int windowSize_;
    Smoothing smoothing_;
    AdditiveModel model_;
    size_t frozenCount_ = 0;

    // One element for each sample.
    std::vector<Sample> samples_;
    std::vector<float> signs_;  // 1 for a face, else -1.
    std::vector<float> weights_;
    std::vector<float> scores_;
    std::vector<BinRow> bins_;  // One row for each term.
};

}  // namespace facetrain
