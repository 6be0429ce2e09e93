#include "boosting.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "corpus/parallel.h"
#include "landmarks/boosted_search.h"

namespace lmtrain {
namespace {

using namespace zel;
using namespace zel::landmarks;

constexpr int kRounds = 35;
constexpr int kCandidates = 600;
constexpr int kThresholdSteps = 24;
constexpr int kMaxSamples = 700;  // Faces per point.
constexpr float kVoteScale = 1000;

struct Example {
    std::vector<float> values;  // Feature over sum, in Q15, for each candidate; NAN where it does not apply.
    float label = 0;            // Minus the distance from the point, in pixels.
};

WeakClassifier RandomClassifier(corpus::Random& random) {
    WeakClassifier classifier{};
    classifier.feature = static_cast<HaarFeature>(random.Between(1, 4));
    classifier.width = static_cast<uint16_t>(random.Between(2, 10));
    classifier.height = static_cast<uint16_t>(random.Between(2, 10));
    // The point lies 5 pixels right of and below the corner; the rectangles lie about it.
    classifier.x = static_cast<uint16_t>(random.Between(0, std::max(0, 10 - classifier.width / 2)));
    classifier.y = static_cast<uint16_t>(random.Between(0, std::max(0, 10 - classifier.height / 2)));
    return classifier;
}

float ValueOf(IntegralView integral, Point corner, const WeakClassifier& classifier) {
    if (corner.x < 0 || corner.y < 0) return NAN;
    const HaarValue value = MeasureHaar(integral, corner, classifier);
    return value.sum == 0 ? NAN : static_cast<float>(value.contrast) * 32768.0f / static_cast<float>(value.sum);
}

// The spread of a point's errors decides how far its detector looks.
SearchWindow WindowFor(const std::vector<const CropSample*>& samples, int point, int maxSide) {
    double sum = 0;
    int count = 0;
    for (const CropSample* sample : samples) {
        if (!sample->known[point]) continue;
        const Point error = sample->points[point] - sample->truth[point];
        sum += (static_cast<double>(error.x) * error.x + static_cast<double>(error.y) * error.y) / (2.0 * 1024 * 1024);
        ++count;
    }
    const double deviation = count ? std::sqrt(sum / count) : 2;
    const int reach = std::clamp(static_cast<int>(std::ceil(1.5 * deviation)), 1, (maxSide - 1) / 2);
    return {reach + 1, reach + 1, 2 * reach + 1, 2 * reach + 1};
}

// Least-squares boosting of stumps that add their vote above their threshold. The score learns to fall with the
// distance of a candidate from the point's true place, so that the best candidate and its neighbours, whose
// weighted mean places the point, surround it.
BoostedDetector TrainOne(const std::vector<const CropSample*>& samples, int point, int maxSide, corpus::Random random) {
    BoostedDetector detector{};
    detector.window = WindowFor(samples, point, maxSide);
    const int reach = detector.window.left;

    std::vector<WeakClassifier> candidates(kCandidates);
    for (WeakClassifier& candidate : candidates) candidate = RandomClassifier(random);

    std::vector<Example> examples;
    size_t used = 0;
    for (const CropSample* sample : samples) {
        if (!sample->known[point] || used++ >= kMaxSamples) continue;
        zel::Result<zel::OwnedPlane<int32_t>> integral = IntegrateCrop(zel::MallocAllocator(), sample->view());
        const Point truth = RoundToPixel(sample->truth[point]);
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const Point corner = truth + Point{dx, dy} - Point{kCornerToPoint, kCornerToPoint};
                Example example{std::vector<float>(kCandidates), -static_cast<float>(std::hypot(dx, dy))};
                for (int c = 0; c < kCandidates; ++c) {
                    example.values[c] = ValueOf(integral->view(), corner, candidates[c]);
                }
                examples.push_back(std::move(example));
            }
        }
    }
    if (examples.empty()) return detector;

    double mean = 0;
    for (const Example& example : examples) mean += example.label;
    mean /= static_cast<double>(examples.size());
    std::vector<double> residuals(examples.size());
    for (size_t e = 0; e < examples.size(); ++e) residuals[e] = examples[e].label - mean;
    detector.bias = static_cast<int32_t>(std::lround(mean * kVoteScale));

    // Each candidate's examples are sorted once, so that every threshold of a round is tried in one pass.
    std::vector<std::vector<uint32_t>> orders(kCandidates);
    for (int c = 0; c < kCandidates; ++c) {
        for (uint32_t e = 0; e < examples.size(); ++e) {
            if (!std::isnan(examples[e].values[c])) orders[c].push_back(e);
        }
        std::ranges::sort(orders[c],
                          [&](uint32_t a, uint32_t b) { return examples[a].values[c] > examples[b].values[c]; });
    }
    for (int round = 0; round < kRounds; ++round) {
        double bestGain = -1, bestVote = 0;
        float bestThreshold = 0;
        int best = 0;
        for (int c = 0; c < kCandidates; ++c) {
            const std::vector<uint32_t>& order = orders[c];
            const size_t stride = std::max<size_t>(order.size() / kThresholdSteps, 1);
            double sum = 0;
            for (size_t k = 0; k < order.size(); ++k) {
                const uint32_t e = order[k];
                sum += residuals[e];
                const bool isStep = (k + 1) % stride == 0 && k + 1 < order.size() &&
                                    examples[order[k + 1]].values[c] < examples[e].values[c];
                if (!isStep) continue;
                const double gain = sum * sum / static_cast<double>(k + 1);
                if (gain > bestGain) {
                    bestGain = gain;
                    bestVote = sum / static_cast<double>(k + 1);
                    bestThreshold = examples[e].values[c];
                    best = c;
                }
            }
        }
        WeakClassifier& chosen = detector.classifiers[round];
        chosen = candidates[best];
        // The library votes where contrast x 32768 >= sum x t, with t = threshold + 1 for thresholds of 0 and more.
        const auto least = static_cast<int32_t>(std::floor(bestThreshold));
        chosen.threshold = least >= 1 ? least - 1 : least == 0 ? -1 : least;
        chosen.vote = static_cast<int32_t>(std::lround(bestVote * kVoteScale));
        for (size_t e = 0; e < examples.size(); ++e) {
            const float value = examples[e].values[best];
            if (!std::isnan(value) && value >= bestThreshold) residuals[e] -= bestVote;
        }
    }
    return detector;
}

}  // namespace

void TrainBoostedDetectors(const std::vector<const CropSample*>& samples, int maxSide, uint64_t seed,
                           BoostedDetectors& detectors) {
    const corpus::Random random(seed);
    constexpr size_t kUpper = kBoostedUpperPoints.size();
    // The detectors learn from the first samples; the others tell whether a detector helps. One that does not is
    // silenced: with equal scores everywhere, the search leaves its point alone.
    const size_t learnt = std::min(samples.size() / 2, kMaxSamples * size_t{2});
    const std::vector<const CropSample*> teaching(samples.begin(), samples.begin() + learnt);
    const std::vector<const CropSample*> testing(samples.begin() + learnt, samples.end());
    std::atomic<int> silenced = 0;
    corpus::ParallelFor(kUpper + kOuterLips.count, [&](size_t i) {
        const int point = i < kUpper ? kBoostedUpperPoints[i] : kOuterLips.first + static_cast<int>(i - kUpper);
        BoostedDetector& detector = i < kUpper ? detectors.upper[i] : detectors.lips[i - kUpper];
        detector = TrainOne(teaching, point, maxSide, random.Stream(i));
        double before = 0, after = 0;
        for (const CropSample* sample : testing) {
            if (!sample->known[point]) continue;
            const zel::OwnedPlane<int32_t> integral = std::move(*IntegrateCrop(zel::MallocAllocator(), sample->view()));
            const Point moved = FfdHaarWindowSearch(integral.view(), sample->points[point], detector);
            const Point truth = sample->truth[point];
            before += std::hypot(sample->points[point].x - truth.x, sample->points[point].y - truth.y);
            after += std::hypot(moved.x - truth.x, moved.y - truth.y);
        }
        if (after >= 0.98 * before) {
            for (WeakClassifier& classifier : detector.classifiers) classifier.vote = 0;
            ++silenced;
        }
    });
    std::printf("  boosted search: %d of %zu detectors help, the others are silenced\n",
                static_cast<int>(kUpper + kOuterLips.count) - silenced.load(), kUpper + kOuterLips.count);
}

}  // namespace lmtrain
