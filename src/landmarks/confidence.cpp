/*
 * Turns descriptors into confidences: each point's error energy is placed between two limits of
 * its model, points far behind the best of their group are raised, and the result is scaled by
 * what the scores say of the whole fit. The raising compares with fixed marks on the unscaled
 * ratings, so it must come before the scaling. Reduced points are rated and raised but not scaled.
 */
#include "landmarks/confidence.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace zel::landmarks {
namespace {

// 1024 at the start of a range, 0 at its end.
int64_t RemainingShare(int64_t value, int64_t start, int64_t length) {
    return 1024 - (value - start) * 1024 / length;
}

int32_t RatePoint(GreyView crop, Point point, Binning binning, const PointConfidenceModel& model) {
    const int64_t lower = model.lowerEnergy, upper = model.upperEnergy;
    int64_t energy = PointEnergy(DescribeWide(crop, point, binning), model);
    // An energy beyond a limit is put just inside it. With limits of 100 and 1100, an energy of
    // 5000 becomes 1089 and rates 1, and one of 50 becomes 101 and rates 99.
    if (energy > upper) {
        energy = upper * 99 / 100;
    } else if (energy < lower) {
        energy = lower * 101 / 100;
    }
    // The length of at least 1 avoids a division by zero where the limits are equal, and the clamp
    // catches narrow ranges, where one percent of a limit can overshoot the other.
    const int64_t percent = RemainingShare(energy, lower, std::max<int64_t>(upper - lower, 1)) * 100 >> 10;
    return static_cast<int32_t>(std::clamp<int64_t>(percent, 0, 100));
}

void RaiseStragglersOf(Confidences& confidences, LandmarkRun group, int leaders) {
    RaiseStragglers(std::span(confidences).subspan(group.first, group.count), leaders);
}

}  // namespace

int64_t PointEnergy(const WideDescriptor& descriptor, const PointConfidenceModel& model) {
    int64_t energy = 0;
    for (const auto& row : model.rows) {
        // The last entry of a row is a constant; the others are weights, and each product is
        // shifted down before it is added.
        int32_t projection = row.back();
        for (int i = 0; i < kWideDescriptorSize; ++i) projection += descriptor[i] * row[i] >> 10;
        energy += int64_t{projection} * projection;
    }
    return energy >> 10;
}

int32_t GlobalConfidence(FitScores scores, PoseClass pose) {
    struct ScoreRange {
        int32_t best, worst;
    };
    const auto rate = [](int32_t score, ScoreRange range) {
        return std::max<int64_t>(RemainingShare(score, range.best, range.worst - range.best) * 100 / 1024, 60);
    };
    const bool frontal = pose == PoseClass::kFrontal;
    const ScoreRange firstRange = frontal ? ScoreRange{520, 4160} : ScoreRange{325, 3900};
    const ScoreRange secondRange = frontal ? ScoreRange{325, 3250} : ScoreRange{650, 3900};
    const int64_t second = rate(std::clamp(scores.second, secondRange.best, secondRange.worst), secondRange);
    // A first score of 0 counts as none. For a frontal face, scores of 1040 and 1300 rate 85 and
    // 66, which gives (45 * 66 + 55 * 85) / 100 = 76; without the first score it would be 85 * 66
    // / 100 = 56.
    const int64_t weighted = scores.first != 0 ? 45 * second + 55 * rate(scores.first, firstRange) : 85 * second;
    return static_cast<int32_t>(std::min<int64_t>(weighted / 100, 98));
}

// Needs a group that is not empty and from 1 to `kOutline.count` leaders. With leaders at a mean
// of 80, a point at 20 rises to 3 * 20 + 5 = 65, while one at 70 is no straggler and stays.
void RaiseStragglers(std::span<int32_t> group, int leaders) {
    constexpr int32_t kGoodLeader = 56, kStraggler = 65;
    std::array<int32_t, kOutline.count> best{};
    std::partial_sort_copy(group.begin(), group.end(), best.begin(), best.begin() + leaders, std::greater());
    const int32_t leadersMean = std::accumulate(best.begin(), best.begin() + leaders, 0) / leaders;
    const auto groupMean = std::accumulate(group.begin(), group.end(), 0) / std::ssize(group);
    if (leadersMean < kGoodLeader || groupMean >= leadersMean) return;
    for (int32_t& confidence : group) {
        if (confidence < std::min(leadersMean, kStraggler)) confidence = 3 * (leadersMean >> 2) + (confidence >> 2);
    }
}

void FfdPointConfidences(GreyView crop, const Shape& points, LandmarkRun run, const CoarseModel& model,
                         FfdWorkState& work) {
    const int end = run.first + run.count;
    for (int i = run.first; i < end; ++i) {
        work.confidences[i] = RatePoint(crop, points[i], model.binning[i], model.confidence[i]);
    }
    // A shorter run leaves other points with ratings from before, already scaled, so groups are
    // compared only when the whole face has been rated.
    if (run.count == kRegressedCount) {
        for (const LandmarkRun group : {kLeftBrow, kRightBrow, kLeftEye, kRightEye}) {
            RaiseStragglersOf(work.confidences, group, 4);
        }
        RaiseStragglersOf(work.confidences, kNose, 6);
        RaiseStragglersOf(work.confidences, kMouth, 12);
        RaiseStragglersOf(work.confidences, kOutline, 12);
    }
    const int32_t global = GlobalConfidence(work.scores, work.pose);
    for (int i = run.first; i < end; ++i) work.confidences[i] = work.confidences[i] * global / 100;
}

void RateReducedPoints(GreyView crop, const Shape& points, const CoarseModel& model, Confidences& confidences) {
    for (int i = 0; i < kReducedCount; ++i) {
        confidences[i] = RatePoint(crop, points[i], Binning::kOctants, model.confidence[kReducedPoints[i]]);
    }
    // Two thirds of a group lead it, 4 of 6. A group needs at least two points, since one would
    // give 0 leaders, by which the mean is divided.
    for (const LandmarkRun group : kReducedGroups) RaiseStragglersOf(confidences, group, group.count * 2 / 3);
}

}  // namespace zel::landmarks
