/*
 * Steadies a new fit in two stages. Stabilise first puts groups of points back to their previous
 * place if their mean change stays inside a dead band, then mixes the result with a prediction
 * from each point's own history. The histories live in the work state and carry over between
 * calls, so frames must come in order. Lastly it compares the outcome with the points after the
 * first stage to tell whether they lag.
 */
#include "landmarks/stabilise.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace zel::landmarks {
namespace {

constexpr int32_t kMaxDeadBand = 6;  // Pixels.

struct SteadiedGroup {
    LandmarkRun points;
    // Q10 units for a pixel of dead band: a band of 4 pixels becomes 4096 with kPixel, but 2048
    // with kPixel / 2.
    int32_t deadBandScaleX = kPixel;
    // These are not measured; they go back together with the group, so that they stay in step with
    // it.
    LandmarkRun followers = {};
};

constexpr std::array<SteadiedGroup, 6> kGroups = {{
    {kLeftEye, kPixel, kLeftEyeRing},
    {kRightEye, kPixel, kRightEyeRing},
    {kLeftEye, 2 * kPixel},
    {kRightBrow, 2 * kPixel},
    {kMouth, kPixel, kInnerLips},
    {kOutline, kPixel / 2},
}};

// The mean absolute difference along each axis.
Point MeanChange(const Shape& points, const Shape& previous, LandmarkRun run) {
    int64_t changeX = 0, changeY = 0;
    for (int i = run.first; i < run.first + run.count; ++i) {
        changeX += std::abs(points[i].x - previous[i].x);
        changeY += std::abs(points[i].y - previous[i].y);
    }
    // The count is the divisor, so the run must not be empty.
    return LimitedPoint(changeX / run.count, changeY / run.count);
}

void HoldIfSteady(Shape& points, const Shape& previous, const SteadiedGroup& group, Point deadBand) {
    const Point change = MeanChange(points, previous, group.points);
    // Both axes must lie strictly below their limits. A band of zero therefore never holds a
    // group.
    if (change.x >= deadBand.x * group.deadBandScaleX || change.y >= deadBand.y * kPixel) return;
    for (const LandmarkRun run : {group.points, group.followers}) {
        std::ranges::copy(run.In(previous), points.begin() + run.first);
    }
}

}  // namespace

Point PredictMotion(FfdMotionHistory& history, Point position) {
    constexpr uint32_t kLength = FfdMotionHistory::kLength;
    // The weights add up to 1, so a constant motion is predicted in full, but for truncation.
    constexpr std::array<float, kLength> kWeightsByAge = {0.4f,  0.13f, 0.11f, 0.09f, 0.08f,
                                                          0.06f, 0.05f, 0.04f, 0.03f, 0.01f};
    const uint32_t earlierUpdates = history.count++;
    const Point previous = std::exchange(history.last, position);
    if (earlierUpdates == 0) return position;
    const uint32_t slot = earlierUpdates % kLength;
    history.motions[slot] = position - previous;
    // The ring is full once ten motions, and so eleven positions, have come in. Until then the
    // position before this one serves as the prediction.
    if (earlierUpdates < kLength) return previous;

    Point motion;
    for (uint32_t age = 0; age < kLength; ++age) {
        const Point past = history.motions[(slot + kLength - age) % kLength];
        motion = motion + Point{static_cast<int32_t>(kWeightsByAge[age] * static_cast<float>(past.x)),
                                static_cast<int32_t>(kWeightsByAge[age] * static_cast<float>(past.y))};
    }
    return LimitedPoint(previous.x + motion.x, previous.y + motion.y);
}

void Stabilise(FfdWorkState& work, const Shape& previous, Point motionThresholds, int32_t smoothingPercent) {
    // A threshold of 2 gives a band of 4 pixels; one of 5 would give 10 and is held to 6.
    const Point deadBand = {std::min(2 * motionThresholds.x, kMaxDeadBand),
                            std::min(2 * motionThresholds.y, kMaxDeadBand)};
    if (work.pose == PoseClass::kReduced) {
        for (const LandmarkRun group : kReducedGroups) HoldIfSteady(work.points, previous, {group}, deadBand);
    } else {
        for (const SteadiedGroup& group : kGroups) HoldIfSteady(work.points, previous, group, deadBand);
    }

    const auto blend = [&](int64_t predicted, int64_t fitted) {
        // At 0 percent the fit stays as it is, at 100 the prediction replaces it. The histories
        // advance in either case.
        return (predicted * smoothingPercent + fitted * (100 - smoothingPercent)) / 100;
    };
    const Shape fitted = work.points;
    for (size_t i = 0; i < fitted.size(); ++i) {
        // Two updates a frame mean that a fresh history keeps predicting the first fit for five
        // frames; the weighted motions count from the sixth.
        const Point predicted = PredictMotion(work.histories[i], fitted[i]);
        PredictMotion(work.histories[i], predicted);  // The next prediction goes on from this one, not from the fit.
        work.points[i] = LimitedPoint(blend(predicted.x, fitted[i].x), blend(predicted.y, fitted[i].y));
    }

    // Only the points that this pose fits are measured. A threshold below one pixel counts as one.
    const Point lag = MeanChange(work.points, fitted, {0, FittedCount(work.pose)});
    work.lagging = lag.x > std::max(motionThresholds.x, 1) * kPixel || lag.y > std::max(motionThresholds.y, 1) * kPixel;
}

}  // namespace zel::landmarks
