/*
 * Fits a sum of tables to weighted samples by Newton steps on the logistic loss. AddSamples and
 * AddFeatures grow `bins_`, which has a row for each term and a column for each sample; ThinOut
 * and RemoveWeakest shrink it. `scores_` caches the model's output for each sample, so a change to
 * a table must also go through AddToScores. RefitTerm gathers slopes from the current scores,
 * solves for a new table, brings the scores up to date and measures the term's strength.
 */
#include "facedetect/booster.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace facetrain {
namespace {

constexpr float kNegligiblePull = 0.02f;
// A hundred faces of weight 1 and score 0 in one bin give a descent of 50 and a curvature of 25.
// Without smoothing, a box entry would go from 0 to 50 / 25.5 = 1.96; this limit stops it at 1.
constexpr float kLargestStep = 1;
constexpr float kLargestEntry = 6;  // Log odds.
constexpr float kRidge = 0.5f;

// 1 / (1 + e^margin), to about four digits, in a form that vectorises.
inline float ChanceOfError(float margin) {
    // Adding 127, the bias of a float's exponent, lets the whole part be shifted into the exponent
    // bits, while the polynomial gives 2^rest. The limits of +-30 keep `whole` between 83 and 170,
    // well within normal floats. A margin of 0 gives whole = 127, power = 1 and a chance of 1/2.
    const float exponent = std::min(std::max(margin, -30.0f), 30.0f) * std::numbers::log2e_v<float> + 127;
    const int whole = static_cast<int>(exponent);
    const float rest = exponent - static_cast<float>(whole);
    const float power = 1 + rest * (0.695976f + rest * (0.224940f + rest * 0.079083f));
    return 1 / (1 + power * std::bit_cast<float>(whole << 23));
}

// The first two derivatives of the loss with respect to a table entry; the first is negated.
struct alignas(8) Slope {
    float descent = 0;
    float curvature = 0;
};

// Bins of a box sum lie in a row; census codes are neighbours when they differ in one bit.
template <typename Visit>
void ForEachNeighbour(size_t bin, size_t binCount, Visit visit) {
    if (binCount == fd::kCensusLutSize) {
        for (size_t bit = 1; bit < binCount; bit <<= 1) visit(bin ^ bit);
    } else {
        if (bin > 0) visit(bin - 1);
        if (bin + 1 < binCount) visit(bin + 1);
    }
}

// The table that minimises the quadratic model of the loss plus the smoothing penalty, by Gauss-Seidel iteration.
std::vector<float> SolveTable(const std::vector<float>& lut, std::span<const Slope> slopes, float smoothing) {
    const bool isCensus = lut.size() == fd::kCensusLutSize;
    const float ridge = isCensus ? kRidge / 4 : kRidge;
    std::vector<float> next = lut;
    for (int iteration = isCensus ? 10 : 100; iteration > 0; --iteration) {
        for (size_t bin = 0; bin < lut.size(); ++bin) {
            float target = slopes[bin].descent + slopes[bin].curvature * lut[bin];
            // The ridge keeps this above zero for a bin without samples, which then takes a
            // shrunken mean of its neighbours: with a smoothing of 1 and two neighbours at 1, a
            // box bin gets 2 / 2.5 = 0.8.
            float stiffness = slopes[bin].curvature + ridge;
            ForEachNeighbour(bin, lut.size(), [&](size_t neighbour) {
                target += smoothing * next[neighbour];
                stiffness += smoothing;
            });
            next[bin] = target / stiffness;
        }
    }
    for (size_t bin = 0; bin < lut.size(); ++bin) {
        next[bin] = std::clamp(next[bin], lut[bin] - kLargestStep, lut[bin] + kLargestStep);
        next[bin] = std::clamp(next[bin], -kLargestEntry, kLargestEntry);
    }
    return next;
}

// The table's variance under the curvature: about twice the loss that its removal would add.
float StrengthOf(std::span<const float> lut, std::span<const Slope> slopes) {
    // The tiny start avoids 0 / 0 when there is no curvature. A constant table counts for nothing:
    // two bins of curvature 1 that both hold 1 give 2 - 4 / 2 = 0, while 1 and -1 give 2.
    double mass = 1e-9, sum = 0, squares = 0;
    for (size_t bin = 0; bin < lut.size(); ++bin) {
        mass += slopes[bin].curvature;
        sum += slopes[bin].curvature * lut[bin];
        squares += slopes[bin].curvature * lut[bin] * lut[bin];
    }
    return static_cast<float>(squares - sum * sum / mass);
}

// `kept` must ascend, so that kept[i] >= i and no value is overwritten before it has moved.
template <typename T>
void KeepOnly(std::vector<T>& values, const std::vector<size_t>& kept) {
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] != i) values[i] = std::move(values[kept[i]]);
    }
    values.resize(kept.size());
}

}  // namespace

void Booster::AddSamples(std::vector<Sample> samples, const std::vector<BinRow>& bins, bool areFaces, float weight) {
    std::ranges::copy(model_.Scores(bins, samples.size()), std::back_inserter(scores_));
    for (size_t t = 0; t < bins_.size(); ++t) bins_[t].insert(bins_[t].end(), bins[t].begin(), bins[t].end());
    signs_.insert(signs_.end(), samples.size(), areFaces ? 1 : -1);
    weights_.insert(weights_.end(), samples.size(), weight);
    std::ranges::move(samples, std::back_inserter(samples_));
}

void Booster::ScaleFaceWeights(float factor) {
    for (size_t s = 0; s < sampleCount(); ++s) weights_[s] *= isFace(s) ? factor : 1;
}

std::vector<float> Booster::Pulls() const {
    std::vector<float> pulls(sampleCount());
    for (size_t s = 0; s < pulls.size(); ++s) pulls[s] = weights_[s] * ChanceOfError(signs_[s] * scores_[s]);
    return pulls;
}

void Booster::ThinOut(Random& random) {
    const std::vector<float> pulls = Pulls();
    std::vector<size_t> kept;
    for (size_t s = 0; s < sampleCount(); ++s) {
        // At weight 1, a pull of 0.02 means a margin of about 3.9. Doubling the survivors' weight
        // makes up for the dropped half, so the expected total pull stays the same.
        if (pulls[s] < kNegligiblePull) {
            if (random.Chance(0.5f)) continue;
            weights_[s] *= 2;
        }
        kept.push_back(s);
    }
    KeepOnly(samples_, kept);
    KeepOnly(signs_, kept);
    KeepOnly(weights_, kept);
    KeepOnly(scores_, kept);
    for (BinRow& row : bins_) KeepOnly(row, kept);
}

void Booster::AddFeatures(std::span<const Feature> features) {
    std::ranges::move(ReadBins(features, PointersTo(samples_), windowSize_), std::back_inserter(bins_));
    const size_t first = model_.terms.size();
    // Tables of zeros leave the scores valid until the first refit. The second sweep lets the
    // first newcomers answer to the later ones.
    for (const Feature feature : features) model_.terms.push_back({feature, std::vector<float>(feature.binCount())});
    for (int sweep = 0; sweep < 2; ++sweep) {
        for (size_t t = first; t < model_.terms.size(); ++t) RefitTerm(t);
    }
}

void Booster::RemoveWeakest(int boxCount, int censusCount) {
    std::vector<size_t> byStrength(model_.terms.size() - frozenCount_);
    std::iota(byStrength.begin(), byStrength.end(), frozenCount_);
    std::ranges::stable_sort(byStrength, {}, [&](size_t t) { return model_.terms[t].strength; });

    std::vector<size_t> kept(model_.terms.size());
    std::iota(kept.begin(), kept.end(), 0);
    for (const size_t t : byStrength) {
        Term& term = model_.terms[t];
        // The counts run down as quotas, weakest term first: with a box quota of 1, the weakest
        // box goes, and the next one finds 0 and stays.
        if ((term.feature.isCensus() ? censusCount : boxCount)-- <= 0) continue;
        for (float& entry : term.lut) entry = -entry;
        AddToScores(t, term.lut);
        std::erase(kept, t);
    }
    KeepOnly(model_.terms, kept);
    KeepOnly(bins_, kept);
}

void Booster::Refit(int sweeps) {
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        for (size_t t = frozenCount_; t < model_.terms.size(); ++t) RefitTerm(t);
    }
}

void Booster::RefitTerm(size_t index) {
    constexpr size_t kChunk = 1024;
    std::array<Slope, fd::kCensusLutSize> slopes{};
    std::array<Slope, kChunk> chunk;
    for (size_t first = 0; first < sampleCount(); first += kChunk) {
        const size_t count = std::min(kChunk, sampleCount() - first);
        for (size_t i = 0; i < count; ++i) {
            const float error = ChanceOfError(signs_[first + i] * scores_[first + i]);
            const float pull = weights_[first + i] * error;
            chunk[i] = {signs_[first + i] * pull, pull * (1 - error)};
        }
        const uint8_t* bins = &bins_[index][first];
        for (size_t i = 0; i < count; ++i) {
            slopes[bins[i]].descent += chunk[i].descent;
            slopes[bins[i]].curvature += chunk[i].curvature;
        }
    }

    Term& term = model_.terms[index];
    std::vector<float> next =
        SolveTable(term.lut, slopes, term.feature.isCensus() ? smoothing_.census : smoothing_.box);
    // The old table briefly holds new minus old, which is just what the scores lack.
    std::ranges::transform(next, term.lut, term.lut.begin(), std::minus{});
    AddToScores(index, term.lut);
    term.lut = std::move(next);
    term.strength = StrengthOf(term.lut, slopes);
}

void Booster::AddToScores(size_t term, std::span<const float> lut) {
    const uint8_t* __restrict bins = bins_[term].data();
    float* __restrict scores = scores_.data();
    const size_t count = sampleCount();
    for (size_t s = 0; s < count; ++s) scores[s] += lut[bins[s]];
}

}  // namespace facetrain
