/*
 * Regresses whole facial regions on the coarse crop, starting either from the current landmarks of
 * a group or from a template laid over them. A step describes the region at its present points,
 * applies one set of weights to all of them jointly, and is dropped if a point leaves the safe
 * area. A region's result reaches the shape only if its last step held; otherwise the points
 * already there stay. FfdRefineRegions therefore derives fallback positions before the templates
 * run, and later regions start from what earlier ones wrote.
 */
#include "landmarks/region_pass.h"

#include <algorithm>
#include <optional>

#include "landmarks/confidence.h"
#include "landmarks/regression.h"
#include "landmarks/shape_model.h"

namespace zel::landmarks {
namespace {

// Of several steps on one region only the last must succeed for the result to count.
template <size_t kWeights, size_t kSteps>
std::optional<RegionPoints> RunSteps(const CoarseFit& fit, RegionPoints region,
                                     const std::array<std::array<int16_t, kWeights>, kSteps>& steps,
                                     const std::array<int, kSteps>& shifts, size_t firstStep) {
    // Overwritten by every step. A failed step leaves the region as it was, so the next one simply
    // starts from the same points; if the last one fails, the moves of earlier steps are thrown
    // away with the region.
    bool succeeded = false;
    for (size_t step = firstStep; step < kSteps; ++step) {
        succeeded = FfdRegionRegress(fit.crop, region, fit.model.coarse, steps[step], shifts[step], fit.buffer);
    }
    return succeeded ? std::optional(region) : std::nullopt;
}

template <typename Steps>
std::optional<RegionPoints> RegressGroup(const CoarseFit& fit, std::span<const LandmarkRun> runs, const Steps& steps) {
    return RunSteps(fit, GatherRuns(fit.points, runs), steps, {kGroupShift, kGroupShift}, 0);
}

template <int kPoints>
std::optional<RegionPoints> RegressTemplate(const CoarseFit& fit, LandmarkRun region,
                                            const RegionTemplate<kPoints>& regionTemplate,
                                            const std::array<int, 3>& shifts, bool withFirstStep) {
    const RegionPoints placed =
        PlaceTemplate(regionTemplate.points, regionTemplate.centre, fit.points, region, fit.model.start);
    // Without the first step the run starts at index 1, and weights and shifts stay paired because
    // both are indexed by the step.
    return RunSteps(fit, placed, regionTemplate.steps, shifts, withFirstStep ? 0 : 1);
}

std::optional<RegionPoints> RegressEye(const CoarseFit& fit, int side, bool withFirstStep) {
    return RegressTemplate(fit, side == 0 ? kLeftEye : kRightEye, fit.model.coarse.regions.eyes[side],
                           kEyeTemplateShifts[side], withFirstStep);
}

std::optional<RegionPoints> RegressNose(const CoarseFit& fit) {
    return RegressTemplate(fit, kNose, fit.model.coarse.regions.nose, kNoseTemplateShifts, true);
}

std::optional<RegionPoints> RegressMouth(const CoarseFit& fit) {
    // Only frontal mouths use all three steps; in other poses the placed template goes straight to
    // the second.
    return RegressTemplate(fit, kMouth, fit.model.coarse.regions.mouth, kMouthTemplateShifts,
                           fit.work.pose == PoseClass::kFrontal);
}

std::optional<RegionPoints> RegressOutline(const CoarseFit& fit) {
    return RegressGroup(fit, std::array{kOutline}, fit.model.coarse.regions.outline);
}

// Consecutive landmarks from `first` on take the listed points of a region.
void Adopt(Shape& points, int first, const RegionPoints& region, std::initializer_list<int> listed) {
    // The landmark number advances by one per entry whatever the listed index is: a list of 7, 8,
    // 9 fills `first`, `first + 1` and `first + 2`.
    for (const int index : listed) points[first++] = region[index];
}

void RefineBrowsAndEyes(const CoarseFit& fit) {
    const auto refine = [&](std::span<const LandmarkRun> runs, const auto& steps) {
        const std::optional<RegionPoints> group = RegressGroup(fit, runs, steps);
        if (!group) return;
        // The result is one flat list in the order in which GatherRuns read the runs, so walking
        // the same runs again gives each landmark its own point back.
        const Point* next = group->begin();
        for (const LandmarkRun run : runs) {
            for (Point& point : PointsOf(fit.points, run)) point = *next++;
        }
    };
    const RegionModel& regions = fit.model.coarse.regions;
    // Each brow is moved first together with its eye and then alone. The second regression starts
    // from the brow that the first one wrote, or from the old brow if the pair failed.
    refine(std::array{kLeftBrow, kLeftEye}, regions.browAndEye[0]);
    refine(std::array{kRightBrow, kRightEye}, regions.browAndEye[1]);
    refine(std::array{kLeftBrow}, regions.brows[0]);
    refine(std::array{kRightBrow}, regions.brows[1]);
}

void PlaceEyeRings(const CoarseFit& fit) {
    for (const int side : {0, 1}) {
        if (const auto eye = RegressEye(fit, side, false)) {
            Adopt(fit.points, (side == 0 ? kLeftEyeRing : kRightEyeRing).first, *eye,
                  {0, 2, 4, 6, 8, 10, 12, 14, 16, 18});
        }
    }
}

void RefineNose(const CoarseFit& fit) {
    const auto nose = RegressNose(fit);
    if (!nose) return;
    Adopt(fit.points, kNoseRoot, *nose, {7, 8, 9});
    Adopt(fit.points, kLeftNoseSideUpper, *nose, {10, 11, 12, 13, 14, 15});
}

void RefineMouth(const CoarseFit& fit) {
    const auto mouth = RegressMouth(fit);
    if (!mouth) return;
    Shape& points = fit.points;
    // Here the mouth's landmarks themselves are replaced as well. The template starts with them in
    // landmark order, hence the index relative to the run's start. In the other cases the
    // cascade's points stay and only the inner lip points below change.
    if (fit.work.pose == PoseClass::kFrontal && !fit.tracking) {
        for (const int index : {kUpperLipLeft, kUpperLipCentre, kUpperLipRight, kLowerLipCentreRight,
                                kLowerLipCentreLeft, kInnerUpperLipLeft, kInnerLowerLipCentre, kInnerUpperLipRight}) {
            points[index] = (*mouth)[index - kMouth.first];
        }
    }
    // Placed under the centre of the upper lip, at the mean height of three neighbours: heights of
    // 60, 62 and 52 give 58. It reads the shape, so it must follow the loop that may have replaced
    // those neighbours.
    points[kInnerUpperLipCentre] = {
        points[kUpperLipCentre].x,
        (points[kInnerUpperLipLeft].y + points[kInnerUpperLipRight].y + points[kUpperLipCentre].y) / 3};
    Adopt(points, kInnerLowerLipRight, *mouth, {17, 15});
    ConstrainLips(points, fit.model.coarse.regionShapes, 10);
}

void CloseShape(const CoarseFit& fit) {
    if (fit.tracking) {
        const auto outline = RegressOutline(fit);
        // While tracking, a failed outline leaves the shape without the constraint below as well.
        if (!outline) return;
        Adopt(fit.points, kChinRight, *outline, {6, 7, 8});
    }
    ConstrainFace(fit.points, fit.model.coarse.wideShape);
}

}  // namespace

RegionPoints GatherRuns(const Shape& points, std::span<const LandmarkRun> runs) {
    // Holds at most 20 points, so the runs of a group must not add up to more.
    RegionPoints region;
    for (const LandmarkRun run : runs) {
        for (const Point point : run.In(points)) region.push_back(point);
    }
    return region;
}

RegionPoints PlaceTemplate(std::span<const std::array<int16_t, 2>> templatePoints, std::array<int16_t, 2> centre,
                           const Shape& points, LandmarkRun region, const StartModel& start) {
    constexpr Point kMiddle = {64 * kPixel, 64 * kPixel};
    RegionPoints target;
    for (const Point point : region.In(start.mean)) target.push_back(InTemplateFrame(point));
    // Maps the region's landmarks onto the same landmarks of the mean shape in the template frame.
    // Both lists come from the same run, so they pair up entry by entry.
    const Similarity toTemplate = FfdSimilarityFit(region.In(points), target);

    RegionPoints placed;
    for (const auto [x, y] : templatePoints) {
        // Undoing the fit carries the template from its own frame into the crop. Offsets are
        // stored in halves of the crop's Q10 unit: 256 becomes 512, half a pixel. The centre's
        // offset is added undoubled.
        placed.push_back(toTemplate.Undo(kMiddle + Point{2 * x, 2 * y}, kMiddle + Point{centre[0], centre[1]}));
    }
    return placed;
}

std::span<const int16_t> DescribeRegion(GreyView crop, std::span<const Point> region, const CoarseModel& model,
                                        DescriptorBuffer& buffer) {
    // The outline is recognised by its number of points alone, so a new region of the same size
    // would also be described without the model's binnings.
    const bool isOutline = region.size() == kOutline.count;
    return FfdDescribePoints(crop, region, isOutline ? std::span<const Binning>() : model.binning, buffer);
}

bool FfdRegionRegress(GreyView crop, RegionPoints& region, const CoarseModel& model, std::span<const int16_t> weights,
                      int shift, DescriptorBuffer& buffer) {
    // Descriptors are taken at the old points while a copy is moved, so a rejected step leaves the
    // caller's region unchanged.
    RegionPoints moved = region;
    FfdRegressStep(moved, DescribeRegion(crop, region, model, buffer), weights, shift);
    if (!InSafeArea(moved)) return false;
    region = moved;
    return true;
}

void FfdRefineRegions(const CoarseFit& fit) {
    if (IsProfile(fit.work.pose)) return;
    // Comes first because the eye rings below are derived from the eye contours that it moves.
    RefineBrowsAndEyes(fit);
    // These guesses stand where a template's regression is undone.
    DerivePoints(fit.points);
    DeriveEyeRings(fit.points);
    PlaceEyeRings(fit);
    RefineNose(fit);
    RefineMouth(fit);
    CloseShape(fit);
    FfdPointConfidences(fit.crop, fit.points, kDerived, fit.model.coarse, fit.work);
}

void RescueByRegions(const CoarseFit& fit) {
    constexpr int kEyeModes = 8, kFaceModes = 5;
    const CoarseModel& model = fit.model.coarse;
    RefineBrowsAndEyes(fit);
    // The lists pick, in landmark order, the template points that stand for the six eye landmarks.
    // The two templates are numbered differently, so the lists cannot be swapped.
    if (const auto eye = RegressEye(fit, 0, true)) Adopt(fit.points, kLeftEye.first, *eye, {0, 16, 13, 10, 8, 3});
    if (const auto eye = RegressEye(fit, 1, true)) {
        Adopt(fit.points, kRightEye.first, *eye, {0, 3, 7, 10, 13, 17});
        ConstrainEyes(fit.points, model.regionShapes, kEyeModes);
    }
    if (const auto nose = RegressNose(fit)) Adopt(fit.points, kNose.first, *nose, {7, 8, 9, 15, 5, 3, 1, 12});
    if (const auto mouth = RegressMouth(fit)) std::copy_n(mouth->begin(), kMouth.count, &fit.points[kMouth.first]);
    if (const auto outline = RegressOutline(fit)) {
        std::ranges::copy(*outline, &fit.points[kOutline.first]);
        // Smoothing the whole face with five modes comes last, when all regions have been
        // replaced, and only if the outline held.
        ConstrainShape(PointsOf(fit.points, kRegressed), model.narrowShape.vectors, kFaceModes);
    }
}

}  // namespace zel::landmarks
