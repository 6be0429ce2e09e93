/*
 * Scores samples by adding up one table entry for each term, and keeps such models on disk. Save
 * and Load share one raw layout, term after term: feature, strength, table. The table's length is
 * not stored, because Load gets it from the feature.
 */
#include "facedetect/additive_model.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace facetrain {

std::vector<Feature> AdditiveModel::Features() const {
    std::vector<Feature> features;
    for (const Term& term : terms) features.push_back(term.feature);
    return features;
}

int AdditiveModel::CensusCount() const {
    return static_cast<int>(std::ranges::count_if(terms, [](const Term& term) { return term.feature.isCensus(); }));
}

std::vector<float> AdditiveModel::Scores(std::span<const BinRow> bins, size_t sampleCount) const {
    std::vector<float> scores(sampleCount);
    for (size_t t = 0; t < terms.size(); ++t) {
        // `bins` is indexed by term first, so the inner loop stays on one table and one row.
        for (size_t s = 0; s < sampleCount; ++s) scores[s] += terms[t].lut[bins[t][s]];
    }
    return scores;
}

AdditiveModel AdditiveModel::Negated() const {
    AdditiveModel negated = *this;
    for (Term& term : negated.terms) {
        for (float& entry : term.lut) entry = -entry;
    }
    return negated;
}

void AdditiveModel::Save(const std::filesystem::path& path) const {
    // The model goes to a draft beside the target, and the rename waits for a successful close, so
    // a failed write leaves an earlier model at `path` intact.
    const std::filesystem::path draft = path.string() + ".part";
    std::ofstream file(draft, std::ios::binary);
    for (const Term& term : terms) {
        file.write(reinterpret_cast<const char*>(&term.feature), sizeof(term.feature));
        file.write(reinterpret_cast<const char*>(&term.strength), sizeof(term.strength));
        file.write(reinterpret_cast<const char*>(term.lut.data()), std::span(term.lut).size_bytes());
    }
    file.close();
    if (!file) throw std::runtime_error("cannot write " + draft.string());
    std::filesystem::rename(draft, path);
}

std::optional<AdditiveModel> AdditiveModel::Load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives nullopt, while one that breaks off after a term's feature
    // throws.
    if (!file) return std::nullopt;
    AdditiveModel model;
    for (Term term; file.read(reinterpret_cast<char*>(&term.feature), sizeof(term.feature));) {
        term.lut.resize(term.feature.binCount());
        file.read(reinterpret_cast<char*>(&term.strength), sizeof(term.strength));
        file.read(reinterpret_cast<char*>(term.lut.data()), std::span(term.lut).size_bytes());
        if (!file) throw std::runtime_error(path.string() + " is cut short");
        model.terms.push_back(term);
    }
    return model;
}

}  // namespace facetrain
