/*
 * Turns an additive model into integer tables, plans the order and running thresholds in which
 * they are evaluated, and lays the result out as the bytes of a model file. Quantise comes first
 * and leaves `variants` empty; what PlanVariant returns has to be added there before
 * WriteModelFile, since AppendCascade reads the first variant of each cascade. Tables, features
 * and bins are indexed by a term's number in the model, thresholds by the position in a variant's
 * order.
 */
#include "facedetect/soft_cascade_builder.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace facetrain {
namespace {

constexpr float kUnitsPerLogOdd = 256;
constexpr double kBestTargets = 0.98;  // The quantile that counts as the best.

std::vector<int32_t> FinalSums(const SoftCascade& cascade, std::span<const BinRow> bins) {
    std::vector<int32_t> sums(bins.front().size());
    for (size_t t = 0; t < bins.size(); ++t) {
        for (size_t s = 0; s < sums.size(); ++s) sums[s] += cascade.luts[t][bins[t][s]];
    }
    return sums;
}

// Takes a copy because nth_element reorders it. The rank counts from 0 and is capped at the last
// value; an empty vector has no last value and must not come here.
int32_t NthSmallest(std::vector<int32_t> values, size_t rank) {
    const auto nth = values.begin() + static_cast<ptrdiff_t>(std::min(rank, values.size() - 1));
    std::ranges::nth_element(values, nth);
    return *nth;
}

std::vector<size_t> OrderTerms(const AdditiveModel& model, RecordOrder rule) {
    std::vector<size_t> order(model.terms.size());
    std::iota(order.begin(), order.end(), 0);
    if (rule == RecordOrder::kStrongestFirst) {
        std::ranges::stable_sort(order, std::greater{}, [&](size_t t) { return model.terms[t].strength; });
    }
    // The file holds one run of box records and then one of census records, so the boxes go first;
    // the stable partition keeps the rule's order within each kind.
    std::ranges::stable_partition(order, [&](size_t t) { return !model.terms[t].feature.isCensus(); });
    return order;
}

// The part of all pruning that is done by the first `records` records. Early losses buy the most time.
double PrunedBy(size_t records, size_t recordCount) {
    // Progress is 1 - (1 + n/3)^-0.6, which rises fast and then flattens: of 100 records the first
    // 3 may do 0.340 / 0.880, about 39 % of the pruning.
    const auto progress = [](size_t count) { return 1 - std::pow(1 + static_cast<double>(count) / 3, -0.6); };
    return progress(records) / progress(recordCount);
}

// Appends records to a file under construction.
class FileBuilder {
public:
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }

    uint32_t Append(const void* data, size_t length) {
        const uint32_t offset = size();
        bytes_.resize(offset + length);
        std::memcpy(bytes_.data() + offset, data, length);
        return offset;
    }

    uint32_t Reserve(size_t length) {
        const uint32_t offset = size();
        bytes_.resize(offset + length);
        return offset;
    }

    template <typename T>
    void Put(size_t offset, const T& value) {
        std::memcpy(bytes_.data() + offset, &value, sizeof(value));
    }

    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// Appends a cascade's tables, stages and records, and returns its descriptors.
std::vector<fd::CascadeModel> AppendCascade(const SoftCascade& cascade, FileBuilder& file) {
    constexpr uint32_t kFixedModelBytes = 16;
    const uint32_t lutBase = file.size();
    std::vector<uint32_t> lutOffsets(cascade.luts.size());
    // The tables are written once, in the first variant's order, and shared by all variants
    // through offsets counted in entries from lutBase.
    for (const size_t t : cascade.variants.front().order) {
        const uint32_t offset = file.Append(cascade.luts[t].data(), std::span(cascade.luts[t]).size_bytes());
        lutOffsets[t] = (offset - lutBase) / sizeof(int16_t);
    }
    const uint32_t lutBytes = file.size() - lutBase;
    const auto weakCount = static_cast<uint32_t>(cascade.features.size());
    const auto censusCount = static_cast<uint32_t>(std::ranges::count_if(cascade.features, &Feature::isCensus));
    const uint32_t boxCount = weakCount - censusCount;

    std::vector<fd::CascadeModel> descriptors;
    for (const CascadeVariant& variant : cascade.variants) {
        std::array<fd::CascadeStage, 2> stages;
        const uint32_t start = file.Reserve(sizeof(stages));
        stages[0] = {file.size(), boxCount, sizeof(fd::BoxFeature)};
        // Holds only because OrderTerms puts every box term ahead of the census terms.
        stages[1] = {file.size() + boxCount * stages[0].stride, censusCount, sizeof(fd::CensusFeature)};
        file.Put(start, stages);
        for (size_t i = 0; i < weakCount; ++i) {
            const size_t t = variant.order[i];
            const Record record(cascade.features[t], variant.thresholds[i], lutOffsets[t]);
            file.Append(&record.get(), record.bytes());
        }
        // modelBytes counts the shared tables and this variant's own stages and records, not those
        // of the variants before it.
        descriptors.push_back({.stages = start,
                               .stageCount = stages.size(),
                               .modelBytes = lutBytes + file.size() - start + kFixedModelBytes,
                               .scoreOffset = variant.thresholds.back(),
                               .scoreScale = variant.scoreScale,
                               .weakCount = weakCount,
                               .lutInfo = lutBytes | static_cast<uint32_t>(cascade.id) << fd::kLutInfoIdShift,
                               .lutBase = lutBase});
    }
    return descriptors;
}

}  // namespace

SoftCascade Quantise(fd::ModelId id, const AdditiveModel& model) {
    SoftCascade cascade{id, model.Features()};
    for (const Term& term : model.terms) {
        // Shifting by the least entry makes it 0, so running sums never fall; entries of -0.5 and
        // 0.25 become 0 and 192. A spread of 128 or more would not fit int16_t.
        const float least = std::ranges::min(term.lut);
        std::vector<int16_t>& lut = cascade.luts.emplace_back();
        for (const float entry : term.lut)
            lut.push_back(static_cast<int16_t>((entry - least) * kUnitsPerLogOdd + 0.5f));
    }
    return cascade;
}

int32_t SumQuantile(const SoftCascade& cascade, std::span<const BinRow> bins, double share) {
    return NthSmallest(FinalSums(cascade, bins), static_cast<size_t>(share * static_cast<double>(bins.front().size())));
}

CascadeVariant PlanVariant(const SoftCascade& cascade, const AdditiveModel& model, std::span<const BinRow> targetBins,
                           const VariantPlan& plan) {
    CascadeVariant variant{.order = OrderTerms(model, plan.order)};
    const std::vector<int32_t> finalSums = FinalSums(cascade, targetBins);
    // The floor of 256 keeps the divisor positive. With a best score of 1500 and a margin of 3000
    // the scale is 32768, one half in 16.16 fixed point.
    const int32_t bestMargin = std::max<int32_t>(SumQuantile(cascade, targetBins, kBestTargets) - plan.finalThreshold,
                                                 static_cast<int32_t>(kUnitsPerLogOdd));
    variant.scoreScale = static_cast<uint32_t>((int64_t{plan.bestScore} << 16) / bestMargin);

    std::vector<size_t> survivors;
    // Targets below the final threshold are lost in any case, so they must not pull the running
    // thresholds down.
    for (size_t s = 0; s < finalSums.size(); ++s) {
        if (finalSums[s] >= plan.finalThreshold) survivors.push_back(s);
    }
    const size_t accepted = survivors.size();
    std::vector<int32_t> sums(finalSums.size());
    for (const size_t t : variant.order) {
        std::vector<int32_t> running;
        for (const size_t s : survivors) running.push_back(sums[s] += cascade.luts[t][targetBins[t][s]]);
        const double allowance = plan.prunedShare * PrunedBy(variant.thresholds.size() + 1, variant.order.size());
        const auto lost = accepted - survivors.size();
        // The sizes are unsigned, hence the maximum before the subtraction. With 1000 accepted, an
        // allowance of 0.01 and 7 lost, 3 may still go: the threshold is the fourth smallest sum.
        const auto spare = std::max(static_cast<size_t>(allowance * static_cast<double>(accepted)), lost) - lost;
        const int32_t threshold = running.empty() ? plan.finalThreshold : NthSmallest(std::move(running), spare);
        // Sums never fall, so a window that has reached the final threshold is sure to pass; a
        // higher running threshold could reject it.
        variant.thresholds.push_back(std::min(threshold, plan.finalThreshold));
        std::erase_if(survivors, [&](size_t s) { return sums[s] < variant.thresholds.back(); });
    }
    // The last record decides acceptance, and AppendCascade takes its threshold as the score's
    // offset.
    variant.thresholds.back() = plan.finalThreshold;
    return variant;
}

std::vector<uint8_t> WriteModelFile(std::span<const SoftCascade> cascades) {
    uint32_t descriptorCount = 0;
    for (const SoftCascade& cascade : cascades) descriptorCount += static_cast<uint32_t>(cascade.variants.size());

    FileBuilder file;
    file.Reserve(sizeof(fd::ModelFileHeader));
    // The descriptors lie in one block ahead of the data, but are filled in only once each
    // cascade's offsets are known.
    size_t nextDescriptor = file.Reserve(descriptorCount * sizeof(fd::CascadeModel));
    for (const SoftCascade& cascade : cascades) {
        for (const fd::CascadeModel& descriptor : AppendCascade(cascade, file)) {
            file.Put(nextDescriptor, descriptor);
            nextDescriptor += sizeof(descriptor);
        }
    }
    file.Put(0, fd::ModelFileHeader{fd::ModelFileHeader::kMagic, fd::ModelFileHeader::kVersion, descriptorCount,
                                    file.size()});
    return file.Take();
}

}  // namespace facetrain
