/*
 * Takes one face through the whole coarse fit, from the cascade to the region pass. A reduced face
 * is only rated after the cascade. A profile has its remaining points completed and is scored by
 * its visible outline, while other faces go through single-point refinement, shape priors and the
 * boosted search, which reads an integral image of the crop. The steps hand over points, scores
 * and shape parameters through the fit, and for a tracked face some of these carry over to the
 * next fit.
 */
#include "landmarks/coarse_stage.h"

#include <algorithm>
#include <cstdlib>

#include "landmarks/cascade.h"
#include "landmarks/confidence.h"
#include "landmarks/point_refinement.h"
#include "landmarks/regression.h"
#include "landmarks/shape_model.h"

namespace zel::landmarks {
namespace {

using WideParameters = std::array<int32_t, 32>;

// Of a tracked face, in degrees.
constexpr int32_t kMaxInnerStepYaw = 30;
constexpr int32_t kMaxDampedYaw = 39;

bool IsFrontalStill(const CoarseFit& fit) {
    return fit.work.pose == PoseClass::kFrontal && !fit.tracking;
}

// The binning starts at the run's first point so that each point keeps its own. The result lives
// in the shared buffer until the next description.
std::span<const int16_t> DescribeRun(const CoarseFit& fit, LandmarkRun run) {
    return FfdDescribePoints(fit.crop, run.In(fit.points), std::span(fit.model.coarse.binning).subspan(run.first),
                             fit.buffer);
}

// A tracked face's shape prior. Returns the parameters that the points were rebuilt from.
WideParameters ConstrainTracked(const CoarseFit& fit, bool damped) {
    const FaceShapeModel<32>& model = fit.model.coarse.wideShape;
    WideParameters parameters;
    FfdShapeProject(kRegressed.In(fit.points), model.vectors, parameters);
    if (damped) DampParameters(parameters, fit.work.previousParameters);
    // Damping comes before the limits, so the points are rebuilt from parameters that have passed
    // the bounds, and the caller gets the same ones.
    LimitParameters(parameters, model.bounds);
    FfdShapeReconstruct(parameters, model.vectors, PointsOf(fit.points, kRegressed));
    return parameters;
}

void FinishWholeFace(const CoarseFit& fit, IntegralView integral) {
    RefineSinglePoints(fit);
    ApplyShapePriors(fit);
    SearchBoosted(fit, integral);
    if (fit.tracking) {
        // The boosted search has moved the points since the priors ran, so they are projected once
        // more, undamped, and the leading parameters are kept for the damping of the next fit.
        const WideParameters parameters = ConstrainTracked(fit, false);
        std::copy_n(parameters.begin(), fit.work.previousParameters.size(), fit.work.previousParameters.begin());
    }
    const std::span<const int16_t> descriptors = DescribeRun(fit, kRegressed);
    // The inner points come first in the run, so the first score reads the front part of the same
    // descriptors.
    fit.work.scores = {FitScore(descriptors.first(kInnerCount * kDescriptorSize), fit.model.coarse.firstScore),
                       FitScore(descriptors, fit.model.coarse.secondScore)};
}

// A profile is scored by its visible outline alone.
void FinishProfile(const CoarseFit& fit) {
    FfdCompleteProfile(fit.work.pose, fit.points);
    DerivePoints(fit.points);
    const LandmarkRun outline = VisibleOutline(fit.work.pose);
    // The weights are laid out point by point, so skipping `outline.first` descriptors lines them
    // up with the outline.
    const auto weights = std::span(fit.model.coarse.secondScore).subspan(outline.first * kDescriptorSize);
    fit.work.scores.second = static_cast<int32_t>(DotProduct(DescribeRun(fit, outline), weights) >> kScoreShift);
    fit.work.yaw = ProfileYaw(fit.points, fit.work.pose);
    // A first parameter of 0 tells ApplyShapePriors not to damp, so the next fit is not drawn
    // towards a shape from before the profile.
    fit.work.previousParameters = {};
}

}  // namespace

bool TakesInnerStep(const FfdWorkState& work, bool tracking) {
    return tracking ? !IsProfile(work.pose) && std::abs(work.yaw) <= kMaxInnerStepYaw
                    : work.pose == PoseClass::kFrontal;
}

void RegressInnerPoints(const CoarseFit& fit) {
    Shape moved = fit.points;
    FfdRegressStep(PointsOf(moved, kInner), DescribeRun(fit, kInner), fit.model.coarse.innerStep, kInnerStepShift);
    if (InSafeArea(kInner.In(moved))) fit.points = moved;
}

void RefineSinglePoints(const CoarseFit& fit) {
    const CoarseModel& model = fit.model.coarse;
    const auto searchOrientations =
        IsFrontalStill(fit) ? fit.model.searchOrientations : std::span<const OrientationTable>();
    RefinePoints(fit.crop, model.points, model.binning, searchOrientations, kMaxCoarseMove, fit.points);
}

void ApplyShapePriors(const CoarseFit& fit) {
    const CoarseModel& model = fit.model.coarse;
    ConstrainEyes(fit.points, model.regionShapes, 10);
    ConstrainLips(fit.points, model.regionShapes, 6);
    if (fit.tracking) {
        ConstrainTracked(fit, std::abs(fit.work.yaw) <= kMaxDampedYaw && fit.work.previousParameters[0] != 0);
    } else if (fit.work.pose == PoseClass::kFrontal) {
        ConstrainFace(fit.points, model.narrowShape);
    }
}

// Search and constraints work on a copy: if one regressed point leaves the safe area, all of it is
// dropped, and the extra inner step is skipped as well.
void SearchBoosted(const CoarseFit& fit, IntegralView integral) {
    const CoarseModel& model = fit.model.coarse;
    const BoostedParts parts = {.eyes = true, .brows = !fit.tracking, .lips = IsFrontalStill(fit)};
    Shape moved = fit.points;
    FfdHaarPointRefine(integral, model.boosted, parts, moved);
    ConstrainEyes(moved, model.regionShapes, 10);
    if (parts.lips) ConstrainLips(moved, model.regionShapes, 8);
    if (!InSafeArea(kRegressed.In(moved))) return;
    fit.points = moved;
    if (fit.tracking && fit.work.pose == PoseClass::kFrontal) RegressInnerPoints(fit);
}

int32_t ProfileYaw(const Shape& points, PoseClass pose) {
    struct Term {
        int ofLeftProfile, ofRightProfile;
        int32_t perX, perY;  // Q16 degrees per 1/16 pixel.
    };
    static constexpr std::array<Term, 13> kTerms = {{
        {kRightBrowInner, kLeftBrowInner, -3006, -416},
        {kRightBrowOuter, kLeftBrowOuter, 587, -225},
        {kRightEyeInner, kLeftEyeInner, -2481, -130},
        {kRightEyeOuter, kLeftEyeOuter, -8759, -460},
        {kNoseRoot, kNoseRoot, 21255, -151},
        {kNoseTip, kNoseTip, -14757, -364},
        {kUpperLipCentre, kUpperLipCentre, 880, -279},
        {kMouthRight, kMouthLeft, -3555, -519},
        {kLowerLipCentre, kLowerLipCentre, 6211, -232},
        {kRightTemple, kLeftTemple, 3077, -166},
        {kRightJawUpper, kLeftJawUpper, 10196, -243},
        {kRightJawMiddle, kLeftJawMiddle, -4116, -151},
        {kChin, kChin, -2286, -126},
    }};
    constexpr int32_t kOverestimate = 5;
    int64_t sum = 0;
    for (const Term& term : kTerms) {
        const Point point = points[pose == PoseClass::kProfileLeft ? term.ofLeftProfile : term.ofRightProfile];
        // One pixel is 16 units after the shift, so moving the nose root a pixel to the right adds
        // 21255 * 16 / 65536 = 5.2 degrees. The terms read absolute places in the crop, so the sum
        // depends on how the crop was aligned.
        sum += int64_t{term.perX} * (point.x >> 6) + int64_t{term.perY} * (point.y >> 6);
    }
    const auto yaw = static_cast<int32_t>(sum >> 16);
    // Takes five degrees off the size of the angle: 47 gives 42 and -47 gives -42.
    return yaw > 0 ? yaw - kOverestimate : yaw < 0 ? yaw + kOverestimate : 0;
}

ZelStatus FitCoarse(Allocator& allocator, const CoarseFit& fit) {
    const bool converged = RunCascade(fit);
    if (fit.work.pose == PoseClass::kReduced) {
        RateReducedPoints(fit.crop, fit.points, fit.model.coarse, fit.work.confidences);
        return ZEL_OK;
    }
    // A cascade whose last step failed does not end the fit; it only costs this step.
    if (converged && TakesInnerStep(fit.work, fit.tracking)) RegressInnerPoints(fit);
    if (IsProfile(fit.work.pose)) {
        FinishProfile(fit);
    } else {
        ZEL_TRY_ASSIGN(const OwnedPlane<int32_t> integral, IntegrateCrop(allocator, fit.crop));
        FinishWholeFace(fit, integral.view());
    }
    // The confidences are scaled by the scores, so either finishing path must have set them by
    // now.
    FfdPointConfidences(fit.crop, fit.points, kRegressed, fit.model.coarse, fit.work);
    FfdRefineRegions(fit);
    return ZEL_OK;
}

}  // namespace zel::landmarks
