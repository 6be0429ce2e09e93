/*
 * Sends a stage either to the coarse path or to the path shared by the medium and fine stages.
 * Both paths cut a crop, move points in crop coordinates, and map them through the crop's
 * transform into the record's work state. The finer stages alternate searches, which move points,
 * with constraints from the shape model, so each search starts from an already corrected shape. An
 * error from cutting, allocating or fitting ends the stage before anything is mapped back.
 */
#include "landmarks/refine.h"

#include <cstdlib>

#include "landmarks/cascade.h"
#include "landmarks/coarse_stage.h"
#include "landmarks/head_pose.h"
#include "landmarks/point_refinement.h"
#include "landmarks/shape_model.h"

namespace zel::landmarks {
namespace {

void FfdCropToImage(const FaceCrop& crop, int count, Shape& imagePoints) {
    for (int i = 0; i < count; ++i) imagePoints[i] = crop.transform.ToImage(crop.points[i]);
}

ZelStatus RefineCoarse(Allocator& allocator, GreyView image, FfdFaceRecord& record, const Model& model, bool tracking) {
    FfdWorkState& work = *record.work;
    const ClassPoints set = PoseCascade(model.coarse, work.pose).AlignmentSet();
    ZEL_TRY_ASSIGN(FaceCrop crop, CutFaceCrop(allocator, image, record, kCoarseCrop, set, tracking));
    ZEL_TRY_ASSIGN(const Owned<DescriptorBuffer> buffer, New<DescriptorBuffer>(allocator));
    ZEL_TRY(FitCoarse(allocator, {model, crop.pixels.view(), tracking, work, crop.points, *buffer}));

    // Read after FitCoarse, which holds the work state by reference, so the pose that it leaves
    // decides how many points are mapped, not the pose that chose the crop's alignment set.
    const bool reduced = work.pose == PoseClass::kReduced;
    FfdCropToImage(crop, reduced ? kReducedCount : kFfdPointCount, work.points);
    if (!reduced && !IsProfile(work.pose)) FfdEstimatePose(work, image.size());
    return ZEL_OK;
}

ZelStatus RefineFiner(Allocator& allocator, GreyView image, FfdFaceRecord& record, const Model& model, bool medium,
                      bool tracking) {
    ZEL_TRY_ASSIGN(FaceCrop crop, CutFaceCrop(allocator, image, record, medium ? kMediumCrop : kFineCrop,
                                              medium ? model.medium.set : model.fine.set, tracking));
    ZEL_TRY_ASSIGN(const OwnedPlane<int32_t> integral, IntegrateCrop(allocator, crop.pixels.view()));
    if (medium) {
        FitMedium(crop.pixels.view(), integral.view(), model, record.work->yaw, crop.points);
    } else {
        FitFine(crop.pixels.view(), integral.view(), model.fine, crop.points);
    }
    // Only the regressed points come back. Points numbered after them keep the image positions
    // that they had before this stage.
    FfdCropToImage(crop, kRegressedCount, record.work->points);
    return ZEL_OK;
}

}  // namespace

ZelStatus FfdRefine(Allocator& allocator, GreyView image, FfdFaceRecord& record, const Model& model, Stage stage,
                    bool tracking) {
    if (stage == Stage::kCoarse) return RefineCoarse(allocator, image, record, model, tracking);
    return RefineFiner(allocator, image, record, model, stage == Stage::kMedium, tracking);
}

void FitMedium(GreyView crop, IntegralView integral, const Model& model, int32_t yaw, Shape& points) {
    constexpr int32_t kMaxBoundedYaw = 26;
    const MediumModel& level = model.medium;
    RefinePoints(crop, level.points, level.binning, model.searchOrientations, kMaxFinerMove, points);
    ConstrainEyes(points, level.regionShapes, 16);
    ConstrainLips(points, level.regionShapes, 10);
    ConstrainShape(PointsOf(points, kRegressed), level.shape.vectors, level.shape.bounds.size());

    FfdHaarPointRefine(integral, level.boosted, {.lips = true}, points);
    ConstrainLips(points, level.regionShapes, 8);
    // The limit holds in both directions: a yaw of 26 or -26 still gets the face constraint, while
    // 27 skips it and leaves the points as the lip constraint left them.
    if (std::abs(yaw) <= kMaxBoundedYaw) ConstrainFace(points, level.shape);

    // Eyes and brows are searched after the face constraint, so it cannot shift them again; only
    // the eye constraint follows.
    FfdHaarPointRefine(integral, level.boosted, {.eyes = true, .brows = true}, points);
    ConstrainEyes(points, level.regionShapes, 16);
}

void FitFine(GreyView crop, IntegralView integral, const FineModel& model, Shape& points) {
    // Needed after each of the two searches, since both move the points again.
    const auto constrainRegions = [&] {
        ConstrainEyes(points, model.regionShapes, 10);
        ConstrainLips(points, model.regionShapes, 10);
    };
    RefinePoints(crop, model.points, model.binning, {}, kMaxFinerMove, points);
    constrainRegions();
    FfdHaarPointRefine(integral, model.boosted, {.eyes = true, .brows = true, .lips = true}, points);
    constrainRegions();
}

}  // namespace zel::landmarks
