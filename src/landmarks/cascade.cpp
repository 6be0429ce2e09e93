/*
 * Fits the points of one face to the coarse crop by repeated regression: describe the crop around
 * the points, turn the descriptors into a move, keep it, describe again. RunCascade drives a
 * CascadeRun, whose opening moves depend on the pose class and on tracking, while PoseCascade
 * supplies the tables, the point order and the shifts of the class. Points and descriptors are
 * shared through the fit, so a move counts for the next step only once the points have been
 * described again.
 */
#include "landmarks/cascade.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "landmarks/regression.h"
#include "landmarks/start_shape.h"

namespace zel::landmarks {
namespace {

// One face on its way through a cascade.
class CascadeRun {
public:
    explicit CascadeRun(const CoarseFit& fit) : fit_(fit), cascade_(fit.model.coarse, fit.work.pose) {
        fit_.points = cascade_.StartShape();
        Describe();
    }

    bool Run() {
        switch (fit_.work.pose) {
            case PoseClass::kReduced:
                return RunReduced();
            case PoseClass::kFrontal:
                fit_.tracking ? OpenTrackedFrontal() : OpenStillFrontal();
                break;
            default:
                OpenTurned();
        }
        // Step 2 runs either way. If step 1 fails, no descriptors are taken again, and points that
        // a rescue had moved go back to where they were before it.
        if (Step(1)) {
            Describe();
        } else if (beforeRescue_) {
            fit_.points = *beforeRescue_;
        }
        return Step(2);
    }

private:
    void Describe() { descriptors_ = cascade_.Describe(fit_.crop, fit_.points, fit_.buffer); }
    bool Step(int step) { return cascade_.MoveJointly(step, fit_.points, descriptors_); }

    int32_t DescribeAndScore() {
        Describe();
        return Score();
    }
    int32_t Score() const { return FitScore(descriptors_, fit_.model.coarse.secondScore); }

    // Each of the first two steps is kept only if it does not raise the score.
    void OpenStillFrontal() {
        Shape before = fit_.points;
        int32_t score = Score();
        if (cascade_.MoveGlobally(fit_.points, descriptors_)) {
            if (const int32_t moved = DescribeAndScore(); moved <= score) {
                score = moved;
                before = fit_.points;
            } else {
                // The buffer now holds descriptors of the rejected points, so going back takes a
                // new description too.
                fit_.points = before;
                Describe();
            }
        }
        // With a score of 900 so far, a step that gives 900 stands, and one that gives 901 is
        // undone and handed to the rescue. A step that fails has changed nothing.
        if (Step(0) && DescribeAndScore() > score) {
            beforeRescue_ = fit_.points = before;
            RescueByRegions(fit_);
            Describe();
        }
    }

    void OpenTrackedFrontal() {
        if (!Step(0)) return;
        if (std::abs(fit_.work.yaw) <= kMaxLiftYaw || std::abs(fit_.work.pitch) > kMinLiftPitch) LiftDoubtfulOutline();
        // Scoring the outline writes over the same buffer, so this is needed even where the
        // outline was not lifted.
        Describe();
    }

    void LiftDoubtfulOutline() {
        const auto scoreOf = [&](const Shape& points) {
            return FitScore(FfdDescribePoints(fit_.crop, kOutline.In(points), {}, fit_.buffer),
                            fit_.model.coarse.contourScore);
        };
        const int32_t score = scoreOf(fit_.points);
        if (score < kDoubtfulContourScore) return;
        const Shape lifted = WithLiftedOutline(fit_.points);
        // The safe area is tested on the whole regressed face, and before the lifted shape is
        // described. Against a score of 1200 the lifted outline may score up to 1200 * 15 / 10 =
        // 1800.
        if (InSafeArea(kRegressed.In(lifted)) && LiftedOutlineScoresWell(score, scoreOf(lifted))) fit_.points = lifted;
    }

    void OpenTurned() {
        if (cascade_.MoveGlobally(fit_.points, descriptors_)) Describe();
        // The second score is still that of the previous fit here, because FitCoarse sets it only
        // after the cascade.
        const bool wellTracked = fit_.tracking && fit_.work.scores.second <= kWellTrackedScore;
        if (!wellTracked && Step(0)) Describe();
    }

    // A step that fails sends the points back to the start, and the next one goes by the same descriptors.
    bool RunReduced() {
        bool succeeded = cascade_.MoveGlobally(fit_.points, descriptors_);
        for (int step = 0; step < kCascadeSteps; ++step) {
            if (succeeded) Describe();
            succeeded = Step(step);
            if (!succeeded) fit_.points = cascade_.StartShape();
        }
        return succeeded;
    }

    const CoarseFit& fit_;
    const PoseCascade cascade_;
    std::span<const int16_t> descriptors_;
    std::optional<Shape> beforeRescue_;  // A rescue stands only if the next step succeeds.
};

}  // namespace

// The lambda takes the point count from the type of the cascade, so count and tables cannot
// disagree. The spans view the model, which must outlive this object.
PoseCascade::PoseCascade(const CoarseModel& model, PoseClass pose) : model_(model), pose_(pose) {
    const auto use = [&]<int kPoints>(const Cascade<kPoints>& cascade) {
        pointCount_ = kPoints;
        globalStep_ = cascade.globalStep;
        std::ranges::copy(cascade.steps, steps_.begin());
    };
    if (pose == PoseClass::kReduced) {
        use(model.reduced);
    } else if (IsProfile(pose)) {
        use(model.profile);
    } else {
        use(IsSemiProfile(pose) ? model.semiProfile : model.frontal);
    }
}

ClassPoints PoseCascade::AlignmentSet() const {
    ClassPoints set;
    const auto append = [&](std::span<const Point> points, int32_t toQ16) {
        for (const Point point : points) set.push_back({point.x * toQ16, point.y * toQ16});
    };
    if (pose_ == PoseClass::kFrontal) append(model_.frontalSet, 1);
    if (pose_ == PoseClass::kReduced) append(model_.reducedSet, 1);
    if (IsSemiProfile(pose_)) append(model_.semiProfileSets[IsMirrored(pose_)], 64);
    if (IsProfile(pose_)) append(model_.profileSets[IsMirrored(pose_)], 64);
    return set;
}

Shape PoseCascade::StartShape() const {
    if (IsProfile(pose_)) return WholeProfileShape(model_, pose_);
    Shape shape{};
    if (pose_ == PoseClass::kSemiProfileRight) {
        std::ranges::copy(model_.mirroredSemiProfileStart, shape.begin());
    } else {
        std::ranges::transform(AlignmentSet(), shape.begin(), Q16ToQ10);
    }
    return shape;
}

// For a profile, the place in the tables and the number of the point differ. Gather and
// MoveJointly both go through here, so a point is written back to where it was read.
int PoseCascade::IndexOf(size_t position) const {
    return IsProfile(pose_) ? ProfilePoints(pose_)[position] : static_cast<int>(position);
}

ClassPoints PoseCascade::Gather(const Shape& points) const {
    ClassPoints gathered;
    for (size_t i = 0; i < pointCount_; ++i) gathered.push_back(points[IndexOf(i)]);
    return gathered;
}

std::span<const int16_t> PoseCascade::Describe(GreyView crop, const Shape& points, DescriptorBuffer& buffer) const {
    if (IsMirrored(pose_)) return DescribeMirrored(crop, Gather(points), buffer);
    const bool turned = IsSemiProfile(pose_) || IsProfile(pose_);
    return FfdDescribePoints(crop, Gather(points), turned ? std::span<const Binning>() : model_.binning, buffer);
}

// Tests only the points that the class regresses, and takes the new shape whole or not at all.
bool PoseCascade::Accept(Shape& points, const Shape& moved) const {
    if (!InSafeArea(Gather(moved))) return false;
    points = moved;
    return true;
}

bool PoseCascade::MoveGlobally(Shape& points, std::span<const int16_t> descriptors) const {
    Shape moved = points;
    FfdGlobalStep(moved, descriptors, globalStep_, globalShift(), pose_);
    return Accept(points, moved);
}

bool PoseCascade::MoveJointly(int step, Shape& points, std::span<const int16_t> descriptors) const {
    ClassPoints gathered = Gather(points);
    FfdRegressStep(gathered, descriptors, steps_[step], stepShift(step), IsMirrored(pose_));
    Shape moved = points;
    for (size_t i = 0; i < pointCount_; ++i) moved[IndexOf(i)] = gathered[i];
    return Accept(points, moved);
}

// Both points of a pair get the offset after the swap: x of 10 and 30 pixels become 32 and 12. A
// second call would not undo this but add the offset again, so it must run once per fit.
void RelabelMirrored(Shape& points) {
    for (const auto [first, second] : kMirrorPairs) {
        std::swap(points[first], points[second]);
        points[first].x += kRelabelOffset;
        points[second].x += kRelabelOffset;
    }
}

Shape WithLiftedOutline(const Shape& points) {
    constexpr int64_t kSize = 973, kHeight = 920;  // Q10.
    const Point mean = MeanOf(kOutline.In(points));
    Shape lifted = points;
    // With the mean at y = 200 pixels and a point at 240, the mean rises to 200 * 920 / 1024 =
    // 179.7 and the point to about 217.7. The lift grows with the distance from the top of the
    // crop, not with the size of the face.
    for (Point& point : PointsOf(lifted, kOutline)) {
        point = LimitedPoint(mean.x + ((point.x - mean.x) * kSize >> 10),
                             (mean.y * kHeight >> 10) + ((point.y - mean.y) * kSize >> 10));
    }
    return lifted;
}

bool RunCascade(const CoarseFit& fit) {
    const bool succeeded = CascadeRun(fit).Run();
    // Also done after a failed cascade, since the points carry the mirrored numbers then too.
    // Profiles get their own numbers from IndexOf.
    if (fit.work.pose == PoseClass::kSemiProfileRight) RelabelMirrored(fit.points);
    return succeeded;
}

}  // namespace zel::landmarks
