// A model while it is being trained: a sum of table entries that stands for the log odds of a face.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "facedetect/sample.h"

namespace facetrain {

struct Term {
    Feature feature;
    std::vector<float> lut;
    float strength = 0;  // How much it moves the score of the windows that are hard to tell apart.
};

struct AdditiveModel {
    std::vector<Term> terms;  // In the order in which they were chosen.

    std::vector<Feature> Features() const;
    int CensusCount() const;
    int BoxCount() const { return static_cast<int>(terms.size()) - CensusCount(); }

    // `bins` has a row for each term.
    std::vector<float> Scores(std::span<const BinRow> bins, size_t sampleCount) const;

    // The same model with faces scoring low.
    AdditiveModel Negated() const;

    void Save(const std::filesystem::path& path) const;
    static std::optional<AdditiveModel> Load(const std::filesystem::path& path);
};

}  // namespace facetrain
