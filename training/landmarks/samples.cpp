#include "samples.h"

#include <cmath>

#include "landmarks/cascade.h"
#include "landmarks/start_shape.h"
#include "landmarks/tracking.h"

namespace lmtrain {
namespace {

using namespace zel;
using namespace zel::landmarks;

std::optional<CropSample> Cut(const Scene& scene, const GreyFrame& frame, FfdFaceRecord& record,
                              const CropFormat& format, std::span<const Point> set, bool tracking) {
    zel::Result<FaceCrop> cut = CutFaceCrop(zel::MallocAllocator(), frame.view(), record, format, set, tracking);
    if (!cut.ok()) return std::nullopt;
    const FaceCrop& crop = *cut;
    CropSample sample;
    sample.width = format.width;
    sample.pixels.resize(static_cast<size_t>(format.width) * format.width);
    for (int y = 0; y < format.width; ++y) {
        std::copy_n(crop.pixels.view().Row(y), format.width, sample.pixels.begin() + y * format.width);
    }
    sample.pose = record.work->pose;
    sample.tracking = tracking;
    for (size_t i = 0; i < scene.truth.size(); ++i) sample.truth[i] = crop.transform.ToCrop(scene.truth[i]);
    sample.known = scene.known;
    sample.hasMargin = scene.hasMargin;
    sample.yaw = scene.yaw;
    sample.points = crop.points;
    return sample;
}

// Places the first `count` points about their labelled places, `spread` apart (Q10 image pixels), with one confidence
// for all, as a first fit that erred a little leaves them.
void ScatterAboutTheTruth(FfdWorkState& work, const Scene& scene, int count, float spread, int32_t confidence,
                          corpus::Random& random) {
    for (int i = 0; i < count; ++i) {
        work.points[i] = scene.truth[i] + Point{static_cast<int32_t>(random.Normal(spread)),
                                                static_cast<int32_t>(random.Normal(spread))};
    }
    std::fill(work.confidences.begin(), work.confidences.end(), confidence);
}

}  // namespace

float CropSample::WeightOf(int point) const {
    if (!known[point]) return 0;
    const bool onOutline = point >= kOutline.first && point < kOutline.first + kOutline.count;
    return onOutline && !hasMargin ? kTightOutlineWeight : 1;
}

std::optional<CropSample> CutCoarse(const Model& model, const Scene& scene, const GreyFrame& frame, Road road,
                                    corpus::Random random) {
    FfdFaceRecord record{.input = scene.input};
    record.yaw = scene.input.yaw;
    record.work = std::move(*zel::New<FfdWorkState>(zel::MallocAllocator()));
    const bool tracking = road == Road::kTracked || road == Road::kFollowed || road == Road::kReduced;
    if (road == Road::kReduced) {
        (void)FfdInitShape(record, model.start, true);
    } else {
        const View view = FfdChoosePoseClass(record, tracking);
        if (road == Road::kFollowed && view == View::kProfile) return std::nullopt;
        if (road == Road::kTurnedAgain) {
            // The first turned fit cleared the eyes; a confident fit gives the square of its points.
            const float spread = 0.03f * scene.eyeDistance * 1024;
            ScatterAboutTheTruth(*record.work, scene, kFfdPointCount, spread, 70, random);
            record.input.eye1 = record.input.eye2 = {};
            record.yaw = static_cast<int32_t>(scene.yaw);
            record.work->pose = SemiProfileClass(record.yaw);
            FfdInitShapeSemiProfile(record, model.coarse, false);
        } else if (road == Road::kProfileAgain) {
            if (view != View::kProfile) return std::nullopt;
            // The turned start keeps the detector's side. A profile fit that its confidences trust gives the square
            // of its points, others leave the rectangle; here half of them are trusted.
            if (random.Chance(0.5f)) {
                const float spread = 0.04f * scene.frontalEyeDistance * 1024;
                ScatterAboutTheTruth(*record.work, scene, kFfdPointCount, spread, 70, random);
            }
            FfdInitShapeSemiProfile(record, model.coarse, false);
        } else if (road == Road::kTurned) {
            if (view != View::kFrontal) return std::nullopt;
            // The first fit's yaw decides the side; its points, which are not trusted, do not place the start.
            record.yaw = static_cast<int32_t>(scene.yaw);
            record.work->points = scene.truth;
            FfdInitShapeSemiProfile(record, model.coarse, false);
        } else if (view == View::kFrontal) {
            (void)FfdInitShape(record, model.start, false);
        } else if (view == View::kSemiProfile) {
            FfdInitShapeSemiProfile(record, model.coarse, false);
        } else {
            FfdInitShapeProfile(record, model.coarse);
        }
        if (road == Road::kFollowed) {
            // The frame before left its fit a little off, the whole of it a little aside and each point on its own.
            // (Moves as large as a quick pan's made the fits of a face held still shake more.)
            const float spread = 0.03f * scene.eyeDistance * 1024, aside = 0.02f * scene.eyeDistance * 1024;
            ScatterAboutTheTruth(*record.work, scene, kFfdPointCount, spread, 90, random);
            const Point moved = {static_cast<int32_t>(random.Normal(aside)),
                                 static_cast<int32_t>(random.Normal(aside))};
            for (Point& point : record.work->points) point = point + moved;
        }
        if (road == Road::kRefitted) {
            // After a frontal or a turned first fit, whichever the detector's yaw led to.
            // As if the first fit had erred by a few per cent of the eye distance.
            const float spread = 0.03f * scene.eyeDistance * 1024;
            ScatterAboutTheTruth(*record.work, scene, kRegressedCount, spread, 90, random);
            record.input.yaw = static_cast<int32_t>(scene.yaw);
            record.input.pitch = static_cast<int32_t>(scene.pitch);
            FfdReinitFromFit(record, model.start);
        }
    }
    const PoseCascade cascade(model.coarse, record.work->pose);
    std::optional<CropSample> sample = Cut(scene, frame, record, kCoarseCrop, cascade.AlignmentSet(), tracking);
    if (sample) sample->road = road;
    return sample;
}

std::optional<CropSample> CutFiner(const Model& model, const Scene& scene, const GreyFrame& frame,
                                   FfdFaceRecord& record, bool medium) {
    record.work->pose = PoseClass::kFrontal;
    return Cut(scene, frame, record, medium ? kMediumCrop : kFineCrop, medium ? model.medium.set : model.fine.set,
               false);
}

Shape InMirrorNumbering(const Shape& points) {
    Shape mirrored = points;
    for (const auto [first, second] : kMirrorPairs) {
        mirrored[first] = points[second] - Point{kRelabelOffset, 0};
        mirrored[second] = points[first] - Point{kRelabelOffset, 0};
    }
    return mirrored;
}

PointMask InMirrorNumbering(const PointMask& mask) {
    PointMask mirrored = mask;
    for (const auto [first, second] : kMirrorPairs) std::swap(mirrored[first], mirrored[second]);
    return mirrored;
}

float MeanError(const CropSample& sample, const Shape& points, zel::LandmarkRun run) {
    double sum = 0;
    int count = 0;
    for (int i = run.first; i < run.first + run.count; ++i) {
        if (!sample.known[i]) continue;
        sum += std::hypot(points[i].x - sample.truth[i].x, points[i].y - sample.truth[i].y) / 1024.0;
        ++count;
    }
    return count == 0 ? 0 : static_cast<float>(sum / count);
}

float MeanCoordinateError(const CropSample& sample, const Shape& points, zel::LandmarkRun run) {
    double sum = 0;
    int count = 0;
    for (int i = run.first; i < run.first + run.count; ++i) {
        if (!sample.known[i]) continue;
        sum += (std::abs(points[i].x - sample.truth[i].x) + std::abs(points[i].y - sample.truth[i].y)) / 2048.0;
        ++count;
    }
    return count == 0 ? 0 : static_cast<float>(sum / count);
}

}  // namespace lmtrain
