/*
 * Trains the tables of the two finer stages on crops of large faces, and moves every face's points
 * through each table as soon as it is learnt, so that the next table learns from the error that is
 * left. Both stages run in one order: binning, point refiners, shape models, boosted detectors.
 * The state between the steps is the points inside the two sample vectors, which are changed in
 * place. The validation faces make the same moves and go to the refiner and detector trainers, but
 * not to the binning or the shape models. An empty training set throws.
 */
#include "finer_trainer.h"

#include <cstdio>

#include "boosting.h"
#include "coarse_trainer.h"
#include "corpus/parallel.h"
#include "landmarks/boosted_search.h"
#include "landmarks/point_refinement.h"
#include "landmarks/refine.h"
#include "landmarks/shape_model.h"
#include "refiners.h"
#include "shapes.h"

namespace lmtrain {
namespace {

using namespace zel;
using namespace zel::landmarks;

// The pointers lead into the caller's vector, so it must not grow or shrink while they are in use;
// changing the samples in place is fine.
std::vector<CropSample*> Pointers(std::vector<CropSample>& samples) {
    std::vector<CropSample*> pointers;
    for (CropSample& sample : samples) pointers.push_back(&sample);
    return pointers;
}

std::vector<const CropSample*> ConstPointers(std::vector<CropSample>& samples) {
    std::vector<const CropSample*> pointers;
    for (const CropSample& sample : samples) pointers.push_back(&sample);
    return pointers;
}

void Report(const char* level, const char* after, const std::vector<CropSample>& samples,
            const std::vector<CropSample>& validation) {
    const auto mean = [](const std::vector<CropSample>& some) {
        double sum = 0;
        for (const CropSample& sample : some) sum += MeanError(sample, sample.points, kInner);
        // An empty set, such as a run without validation faces, reports 0 and not the result of 0
        // / 0.
        return some.empty() ? 0.0 : sum / some.size();
    };
    std::printf("  %s, after %-16s %.2f px (points 0-46, %zu faces), %.3f px on %zu validation faces\n", level, after,
                mean(samples), samples.size(), mean(validation), validation.size());
    std::fflush(stdout);
}

// Runs a step on the training and the validation samples.
template <typename Step>
void ForEach(std::vector<CropSample>& samples, std::vector<CropSample>& validation, const Step& step) {
    // The step runs on several threads at once, so it may write only to the sample it is given and
    // must treat the model's tables as read-only.
    for (std::vector<CropSample>* some : {&samples, &validation}) {
        corpus::ParallelFor(
            some->size(), [&](size_t i) { step((*some)[i]); }, 4);
    }
}

// Both lists of the result, the faces for the regressions and those for the searches, are the same
// faces here.
RefinerSamples AllRefined(std::vector<CropSample>& samples) {
    const std::vector<const CropSample*> all = ConstPointers(samples);
    return {all, all};
}

BoostedSamples AllBoosted(std::vector<CropSample>& samples) {
    const std::vector<const CropSample*> all = ConstPointers(samples);
    return {all, all};
}

// The number of modes is deduced from the model's own type. Each region is a run of consecutive
// points: one that starts at 5 with a count of 3 gives 5, 6, 7.
template <int kModes>
void TrainRegionShapes(const std::vector<const CropSample*>& samples, RegionShapeModels<kModes>& models) {
    std::vector<int> eyes, lips;
    for (int i = 0; i < kBothEyes.count; ++i) eyes.push_back(kBothEyes.first + i);
    for (int i = 0; i < kOuterLips.count; ++i) lips.push_back(kOuterLips.first + i);
    TrainShapeModel(samples, eyes, models.eyes);
    TrainShapeModel(samples, lips, models.lips);
}

zel::OwnedPlane<int32_t> Integral(const CropSample& sample) {
    return std::move(*IntegrateCrop(zel::MallocAllocator(), sample.view()));
}

}  // namespace

void TrainMedium(Model& model, std::vector<CropSample>& samples, std::vector<CropSample>& validation, uint64_t seed) {
    if (samples.empty()) throw std::runtime_error("no large faces for the medium stage");
    MediumModel& level = model.medium;
    Report("192", "coarse stage", samples, validation);
    // The binning comes first because the refiners' descriptors are computed with it, in training
    // and in the fit below alike.
    ChooseBinning(Pointers(samples), level.binning);
    TrainRefiners(AllRefined(samples), AllRefined(validation), level.binning, model.searchOrientations, kMaxFinerMove,
                  "192", level.points);
    // Without this pass the later tables would learn from points that the refiners have not yet
    // moved.
    ForEach(samples, validation, [&](CropSample& sample) {
        RefinePoints(sample.view(), level.points, level.binning, model.searchOrientations, kMaxFinerMove,
                     sample.points);
    });
    Report("192", "point refiners", samples, validation);

    TrainRegionShapes(ConstPointers(samples), level.regionShapes);
    std::vector<int> all(kRegressedCount);
    std::iota(all.begin(), all.end(), 0);
    TrainShapeModel(ConstPointers(samples), all, level.shape.vectors, level.shape.bounds);
    ForEach(samples, validation, [&](CropSample& sample) {
        ConstrainEyes(sample.points, level.regionShapes, 16);
        ConstrainLips(sample.points, level.regionShapes, 10);
        ConstrainShape(PointsOf(sample.points, kRegressed), level.shape.vectors, level.shape.bounds.size());
    });
    Report("192", "shape models", samples, validation);

    // Mixing the crop size into the seed gives this stage other random choices than the fine one,
    // from the same run seed.
    TrainBoostedDetectors(AllBoosted(samples), AllBoosted(validation), 9, seed ^ 0x192, "192", level.boosted);
    ForEach(samples, validation, [&](CropSample& sample) {
        // Built once for each face and shared by both searches; it depends on the crop alone, so
        // moved points do not outdate it.
        const zel::OwnedPlane<int32_t> integral = Integral(sample);
        FfdHaarPointRefine(integral.view(), level.boosted, {.lips = true}, sample.points);
        ConstrainLips(sample.points, level.regionShapes, 8);
        // The lips are settled before the whole face is constrained, and the eyes and brows are
        // searched from the result. On faces turned by more than 26 degrees this step is left out.
        if (std::abs(sample.yaw) <= 26) ConstrainFace(sample.points, level.shape);
        FfdHaarPointRefine(integral.view(), level.boosted, {.eyes = true, .brows = true}, sample.points);
        ConstrainEyes(sample.points, level.regionShapes, 16);
    });
    Report("192", "boosted search", samples, validation);
}

void TrainFine(Model& model, std::vector<CropSample>& samples, std::vector<CropSample>& validation, uint64_t seed) {
    if (samples.empty()) throw std::runtime_error("no large faces for the fine stage");
    FineModel& level = model.fine;
    Report("320", "medium stage", samples, validation);
    ChooseBinning(Pointers(samples), level.binning);
    // The orientation tables are read for searched points only, so the empty list holds as long as
    // this stage's refiners search none.
    TrainRefiners(AllRefined(samples), AllRefined(validation), level.binning, {}, kMaxFinerMove, "320", level.points);
    ForEach(samples, validation, [&](CropSample& sample) {
        RefinePoints(sample.view(), level.points, level.binning, {}, kMaxFinerMove, sample.points);
    });
    Report("320", "point refiners", samples, validation);
    TrainRegionShapes(ConstPointers(samples), level.regionShapes);
    ForEach(samples, validation, [&](CropSample& sample) {
        ConstrainEyes(sample.points, level.regionShapes, 10);
        ConstrainLips(sample.points, level.regionShapes, 10);
    });
    TrainBoostedDetectors(AllBoosted(samples), AllBoosted(validation), 8, seed ^ 0x320, "320", level.boosted);
    ForEach(samples, validation, [&](CropSample& sample) {
        const zel::OwnedPlane<int32_t> integral = Integral(sample);
        // One search covers all the regions here, with no whole-face constraint between them; the
        // eyes and lips are then constrained separately.
        FfdHaarPointRefine(integral.view(), level.boosted, {.eyes = true, .brows = true, .lips = true}, sample.points);
        ConstrainEyes(sample.points, level.regionShapes, 10);
        ConstrainLips(sample.points, level.regionShapes, 10);
    });
    Report("320", "boosted search", samples, validation);
}

}  // namespace lmtrain
