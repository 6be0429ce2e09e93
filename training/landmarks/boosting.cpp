#include "boosting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "corpus/parallel.h"
#include "landmarks/boosted_search.h"
#include "selection.h"

namespace lmtrain {
namespace {

using namespace zel;
using namespace zel::landmarks;

constexpr int kRounds = 35;
constexpr int kCandidates = 600;
constexpr int kThresholdSteps = 24;
constexpr size_t kMaxSamples = 2500;          // Faces per point that teach its detector,
constexpr size_t kMaxChoosingSamples = 4000;  // and that then choose its window.
constexpr float kVoteScale = 1000;
// Examples reach a pixel beyond the widest window, where a point that stands off its place sees candidates.
constexpr int kExampleReach = kMaxBoostedReach + 1;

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

// The library votes where contrast x 32768 >= sum x t, with t = threshold + 1 for thresholds of 0 and more, so
// that no classifier votes from exactly 0 up.
int32_t StoredThreshold(int32_t least) {
    return least >= 1 ? least - 1 : least == 0 ? -1 : least;
}
int32_t VotingFrom(int32_t threshold) {
    return threshold >= 0 ? threshold + 1 : threshold;
}

// Least-squares boosting of stumps that add their vote from their threshold up. The score learns to fall with the
// distance of a candidate from the point's true place, so that the best candidate and its neighbours, whose
// weighted mean places the point, surround it.
BoostedDetector TrainOne(const std::vector<const CropSample*>& samples, int point, corpus::Random random) {
    BoostedDetector detector{};
    std::vector<WeakClassifier> candidates(kCandidates);
    for (WeakClassifier& candidate : candidates) candidate = RandomClassifier(random);

    std::vector<Example> examples;
    size_t used = 0;
    for (const CropSample* sample : samples) {
        if (!sample->known[point]) continue;
        if (used++ >= kMaxSamples) break;
        zel::Result<zel::OwnedPlane<int32_t>> integral = IntegrateCrop(zel::MallocAllocator(), sample->view());
        // Candidates lie on whole pixels; their distance is from the labelled place itself.
        const Point truth = RoundToPixel(sample->truth[point]);
        for (int dy = -kExampleReach; dy <= kExampleReach; ++dy) {
            for (int dx = -kExampleReach; dx <= kExampleReach; ++dx) {
                const Point candidate = truth + Point{dx, dy};
                const Point corner = candidate - Point{kCornerToPoint, kCornerToPoint};
                const Point error = Point{candidate.x * kPixel, candidate.y * kPixel} - sample->truth[point];
                const auto distance = static_cast<float>(std::hypot(error.x, error.y) / kPixel);
                Example example{std::vector<float>(kCandidates), -distance};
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
        double bestGain = -1;
        float bestValue = 0;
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
                    bestValue = examples[e].values[c];
                    best = c;
                }
            }
        }
        // The vote is the mean residual of the examples that vote as the library will decide it.
        WeakClassifier& chosen = detector.classifiers[round];
        chosen = candidates[best];
        chosen.threshold = StoredThreshold(static_cast<int32_t>(std::floor(bestValue)));
        const auto from = static_cast<float>(VotingFrom(chosen.threshold));
        double sum = 0;
        size_t voters = 0;
        for (size_t e = 0; e < examples.size(); ++e) {
            const float value = examples[e].values[best];
            if (!std::isnan(value) && value >= from) sum += residuals[e], ++voters;
        }
        const double vote = voters ? sum / static_cast<double>(voters) : 0;
        chosen.vote = static_cast<int32_t>(std::lround(vote * kVoteScale));
        for (size_t e = 0; e < examples.size(); ++e) {
            const float value = examples[e].values[best];
            if (!std::isnan(value) && value >= from) residuals[e] -= chosen.vote / kVoteScale;
        }
    }
    return detector;
}

PointGain MeasureDetector(const std::vector<const CropSample*>& samples, int point, const BoostedDetector& detector) {
    return MeasureMove(samples, point, [&](const CropSample& sample) {
        const zel::OwnedPlane<int32_t> integral = std::move(*IntegrateCrop(zel::MallocAllocator(), sample.view()));
        return FfdHaarWindowSearch(integral.view(), sample.points[point], detector);
    });
}

// The axes and reaches that bring the point closest on samples that did not teach the detector.
SearchWindow ChooseWindow(const std::vector<const CropSample*>& samples, int point, int maxSide,
                          BoostedDetector detector) {
    const int maxReach = std::min(kMaxBoostedReach, (maxSide - 1) / 2);
    SearchWindow best = BoostedWindow(1, 1);
    double bestError = INFINITY;
    for (int reachY = 0; reachY <= maxReach; ++reachY) {
        for (int reachX = 0; reachX <= maxReach; ++reachX) {
            if (reachX == 0 && reachY == 0) continue;
            detector.window = BoostedWindow(reachX, reachY);
            const double error = MeasureDetector(samples, point, detector).after;
            if (error < bestError) bestError = error, best = detector.window;
        }
    }
    return best;
}

}  // namespace

SearchWindow BoostedWindow(int reachX, int reachY) {
    return {reachX + 1, reachY + 1, 2 * reachX + 1, 2 * reachY + 1};
}

void TrainBoostedDetectors(const BoostedSamples& samples, const BoostedSamples& validation, int maxSide, uint64_t seed,
                           const char* level, BoostedDetectors& detectors) {
    const corpus::Random random(seed);
    constexpr size_t kUpper = kBoostedUpperPoints.size();
    // The first samples teach the detectors, the next ones choose their windows.
    struct Parts {
        std::vector<const CropSample*> teaching, choosing;
    };
    const auto split = [](const std::vector<const CropSample*>& all) {
        const size_t teaching = std::min(all.size() / 2, kMaxSamples);
        const size_t choosing = std::min(all.size(), teaching + kMaxChoosingSamples);
        return Parts{{all.begin(), all.begin() + teaching}, {all.begin() + teaching, all.begin() + choosing}};
    };
    const Parts upper = split(samples.upper), lips = split(samples.lips);
    std::vector<std::string> lines(kUpper + kOuterLips.count);
    corpus::ParallelFor(lines.size(), [&](size_t i) {
        const bool isUpper = i < kUpper;
        const int point = isUpper ? kBoostedUpperPoints[i] : kOuterLips.first + static_cast<int>(i - kUpper);
        BoostedDetector& detector = isUpper ? detectors.upper[i] : detectors.lips[i - kUpper];
        const Parts& parts = isUpper ? upper : lips;
        detector = TrainOne(parts.teaching, point, random.Stream(i));
        detector.window = ChooseWindow(parts.choosing, point, maxSide, detector);
        const PointGain gain = MeasureDetector(isUpper ? validation.upper : validation.lips, point, detector);
        if (!gain.Helps()) {
            for (WeakClassifier& classifier : detector.classifiers) classifier.vote = 0;
        }
        char line[160];
        std::snprintf(line, sizeof line, "    point %2d: %d x %d, %.3f -> %.3f px on val, %s", point,
                      detector.window.columns, detector.window.rows, gain.before, gain.after,
                      gain.Helps() ? "kept" : "off");
        lines[i] = line;
    });
    std::printf("  boosted search on the crop of %s:\n", level);
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace lmtrain
