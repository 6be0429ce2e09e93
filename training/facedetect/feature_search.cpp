#include "facedetect/feature_search.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "corpus/parallel.h"

namespace facetrain {
namespace {

constexpr int kGenerations = 3;
constexpr float kPriorWeight = 12;  // Samples of no opinion in every bin.
constexpr int kBoxBinsMerged = 4;   // A box table is smoothed later, so it is judged coarsely here.

// Samples drawn in proportion to their pull, faces first, with weights that make up for the drawing.
struct Jury {
    std::vector<const Sample*> samples;
    std::vector<float> weights;
    size_t faceCount = 0;
    float noise = 1;  // The variance of a bin's balance for each unit of weight in it.
};

Jury DrawJury(const Booster& booster, size_t size, Random& random) {
    const std::vector<float> pulls = booster.Pulls();
    const auto unit = static_cast<float>(std::accumulate(pulls.begin(), pulls.end(), 0.0) / static_cast<double>(size));
    Jury jury;
    for (const bool faces : {true, false}) {
        for (size_t s = 0; s < pulls.size(); ++s) {
            if (booster.isFace(s) != faces || !random.Chance(pulls[s] / unit)) continue;
            jury.samples.push_back(&booster.sample(s));
            jury.weights.push_back(std::clamp(pulls[s] / unit, 1.0f, 16.0f));
        }
        if (faces) jury.faceCount = jury.samples.size();
    }
    jury.noise = std::inner_product(jury.weights.begin(), jury.weights.end(), jury.weights.begin(), 0.0f) /
                 std::accumulate(jury.weights.begin(), jury.weights.end(), 0.0f);
    return jury;
}

struct Candidate {
    Feature feature;
    BinRow bins;
    float gain = 0;
};

// The jury's weight in each of a candidate's bins, faces and others apart.
class Tally {
public:
    Tally(const Candidate& candidate, const Jury& jury)
        : merged_(candidate.feature.isCensus() ? 1 : kBoxBinsMerged),
          binCount_(candidate.feature.binCount() / merged_),
          noise_(jury.noise) {
        Count(candidate.bins, jury.weights, 0, jury.faceCount, faces_);
        Count(candidate.bins, jury.weights, jury.faceCount, jury.weights.size(), others_);
    }

    // The fall in loss that a table would bring, less what it would gain from chance alone.
    float Gain() const {
        float gain = 0;
        for (int bin = 0; bin < binCount_; ++bin) {
            const float balance = faces_[bin] - others_[bin];
            const float total = faces_[bin] + others_[bin];
            gain += (balance * balance - noise_ * total) / (total + kPriorWeight * noise_);
        }
        return gain;
    }

    // The factor on the weight of a face in this bin once the table is added; the others get its inverse.
    float FaceFactor(int bin) const {
        const float prior = kPriorWeight * noise_ / 2;
        return std::sqrt((others_[bin / merged_] + prior) / (faces_[bin / merged_] + prior));
    }

private:
    using Histogram = std::array<float, fd::kCensusLutSize>;

    void Count(const BinRow& bins, const std::vector<float>& weights, size_t begin, size_t end, Histogram& sums) const {
        // Several histograms in turn, so that successive additions do not wait for each other.
        constexpr size_t kLanes = 4;
        std::array<Histogram, kLanes> lanes{};
        size_t s = begin;
        for (; s + kLanes <= end; s += kLanes) {
            for (size_t lane = 0; lane < kLanes; ++lane) lanes[lane][bins[s + lane]] += weights[s + lane];
        }
        for (; s < end; ++s) lanes[0][bins[s]] += weights[s];
        for (const Histogram& lane : lanes) {
            for (int bin = 0; bin < binCount_ * merged_; ++bin) sums[bin / merged_] += lane[bin];
        }
    }

    int merged_;
    int binCount_;
    float noise_;
    Histogram faces_{};
    Histogram others_{};
};

// The best candidates so far, best first, with as many of one kind as of the other.
class Shortlist {
public:
    Shortlist(Jury jury, int windowSize, size_t lengthPerKind, const AdditiveModel& model)
        : jury_(std::move(jury)), windowSize_(windowSize), lengthPerKind_(lengthPerKind) {
        for (const Term& term : model.terms) seen_.insert(term.feature);
    }

    void Consider(std::vector<Feature> features) {
        std::erase_if(features, [&](Feature feature) { return !seen_.insert(feature).second; });
        std::vector<BinRow> bins = ReadBins(features, jury_.samples, windowSize_);
        const size_t first = candidates_.size();
        for (size_t i = 0; i < features.size(); ++i) candidates_.push_back({features[i], std::move(bins[i])});
        Rank(first);

        std::array<size_t, 2> counts{};
        std::erase_if(candidates_, [&](const Candidate& c) { return ++counts[c.feature.isCensus()] > lengthPerKind_; });
    }

    // Takes the best one off, and ranks the rest by what they would add to it.
    Feature TakeBest() {
        const Candidate best = std::move(candidates_.front());
        candidates_.erase(candidates_.begin());
        const Tally tally(best, jury_);
        for (size_t s = 0; s < jury_.weights.size(); ++s) {
            const float factor = tally.FaceFactor(best.bins[s]);
            jury_.weights[s] *= s < jury_.faceCount ? factor : 1 / factor;
        }
        Rank(0);
        return best.feature;
    }

    void DropKind(bool census) {
        std::erase_if(candidates_, [&](const Candidate& c) { return c.feature.isCensus() == census; });
    }

    std::vector<Feature> Features() const {
        std::vector<Feature> features;
        for (const Candidate& candidate : candidates_) features.push_back(candidate.feature);
        return features;
    }

private:
    void Rank(size_t firstUnjudged) {
        const std::span<Candidate> unjudged = std::span(candidates_).subspan(firstUnjudged);
        corpus::ParallelFor(
            unjudged.size(), [&](size_t i) { unjudged[i].gain = Tally(unjudged[i], jury_).Gain(); }, 16);
        std::ranges::stable_sort(candidates_, std::greater{}, &Candidate::gain);
    }

    Jury jury_;
    int windowSize_;
    size_t lengthPerKind_;
    std::set<Feature> seen_;
    std::vector<Candidate> candidates_;
};

}  // namespace

std::vector<Feature> FeatureSearch::Find(const Booster& booster, Vacancies vacancies, Random& random) {
    Shortlist shortlist(DrawJury(booster, sampleCount_, random), booster.windowSize(), breadth_ / 8, booster.model());
    const auto dropFullKinds = [&] {
        if (vacancies.boxes == 0) shortlist.DropKind(false);
        if (vacancies.census == 0) shortlist.DropKind(true);
    };

    std::vector<Feature> pool = std::move(runnersUp_);
    for (size_t i = 0; i < breadth_; ++i) {
        const bool census = vacancies.boxes == 0 || (vacancies.census > 0 && i % 4 == 0);
        pool.push_back(census ? space_.RandomCensus(random) : space_.RandomBox(random));
    }
    shortlist.Consider(pool);
    dropFullKinds();

    for (int generation = 0; generation < kGenerations; ++generation) {
        const std::vector<Feature> parents = shortlist.Features();
        pool.clear();
        for (size_t i = 0; i < breadth_ / kGenerations; ++i) {
            const auto rank = static_cast<size_t>(std::pow(random.Uniform(), 3) * static_cast<float>(parents.size()));
            pool.push_back(space_.Neighbour(parents[std::min(rank, parents.size() - 1)], random));
        }
        shortlist.Consider(pool);
    }

    std::vector<Feature> chosen;
    while (std::ssize(chosen) < vacancies.total) {
        chosen.push_back(shortlist.TakeBest());
        --(chosen.back().isCensus() ? vacancies.census : vacancies.boxes);
        dropFullKinds();
    }
    runnersUp_ = shortlist.Features();
    return chosen;
}

}  // namespace facetrain
