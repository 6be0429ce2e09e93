// From a trained model to the integer tables and running thresholds of a soft cascade.
#pragma once

#include <vector>

#include "facedetect/additive_model.h"
#include "facedetect/cascade/model_file.h"

namespace facetrain {

struct CascadeVariant {
    std::vector<size_t> order;  // Of the terms: box sums, then census codes.
    std::vector<int32_t> thresholds;
    uint32_t scoreScale = 0;
};

struct SoftCascade {
    fd::ModelId id;
    std::vector<Feature> features;
    std::vector<std::vector<int16_t>> luts;
    std::vector<CascadeVariant> variants;
};

enum class RecordOrder {
    kAsChosen,       // Rejects easy windows soonest: for scanning.
    kStrongestFirst  // Rejects near misses soonest: for windows about one that has passed.
};

// Gives the model integer tables without negative entries, and no variant yet.
SoftCascade Quantise(fd::ModelId id, const AdditiveModel& model);

// The sum of all records that `share` of the samples fall short of.
int32_t SumQuantile(const SoftCascade& cascade, std::span<const BinRow> bins, double share);

struct VariantPlan {
    RecordOrder order = RecordOrder::kAsChosen;
    int32_t finalThreshold = 0;
    // Of the targets that reach the final threshold, the share that the running thresholds may lose on the way.
    double prunedShare = 0;
    int32_t bestScore = 1500;  // What the best targets are to score.
};

// `targetBins` are those of windows that the cascade should accept, and that it was not trained on.
CascadeVariant PlanVariant(const SoftCascade& cascade, const AdditiveModel& model, std::span<const BinRow> targetBins,
                           const VariantPlan& plan);

// The bytes of a model file with these cascades' descriptors, in this order.
std::vector<uint8_t> WriteModelFile(std::span<const SoftCascade> cascades);

}  // namespace facetrain
