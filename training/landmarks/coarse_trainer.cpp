/*
 * Fits the tables of the coarse stage one after another, each on samples that the steps before
 * have already moved. The state they share is `points` in each sample: a step describes the
 * picture at the present points, solves a ridge regression for the error that is left, writes the
 * quantised solution into the model and moves the points, so that the next step learns from errors
 * of the kind it will meet. Many steps move a sample by a solution that was made without its fold,
 * which keeps those errors from looking too small. ChooseBinning and TrainCascades put the points
 * back to the start shape; the other steps go on from where the points stand.
 */
#include "coarse_trainer.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <numeric>
#include <optional>

#include "boosting.h"
#include "corpus/parallel.h"
#include "landmarks/cascade.h"
#include "landmarks/coarse_stage.h"
#include "landmarks/confidence.h"
#include "landmarks/point_refinement.h"
#include "landmarks/regression.h"
#include "landmarks/shape_model.h"
#include "refiners.h"
#include "ridge.h"
#include "shapes.h"

namespace lmtrain {
namespace {

using namespace zel;
using namespace zel::landmarks;
using zel::LandmarkRun;
using Complex = std::complex<double>;

constexpr double kStrengths[] = {0.01, 0.03, 0.1, 0.3, 1, 3};
// Applied to each axis of a move on its own, so a label 20 pixels away along x teaches a move of
// 15 pixels.
constexpr float kMaxStepTarget = 15 * 1024;  // Q10; beyond this a label is more likely wrong than the fit.
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
constexpr float kNonFaceScore = 6500;
constexpr int32_t kKeptProfileScore = 1249;  // A still profile must score above it to stay one.
constexpr uint32_t kProfileScoreCopies = 4;
// The same value as the target of the non-faces, so no fit on a face, however bad, is taught to
// score worse than a non-face.
constexpr float kMaxFaceScore = 6500;

// The work state that the coarse steps of one sample look at.
struct Fit {
    FfdWorkState work;
    DescriptorBuffer buffer{};

    // Pose and yaw are taken from the sample, so that a single step can be run without the cascade
    // before it. The cast drops the fraction of the yaw.
    Fit(const CropSample& sample) {
        work.pose = sample.pose;
        work.yaw = static_cast<int32_t>(sample.yaw);
    }
    CoarseFit Of(const Model& model, CropSample& sample) {
        return {model, sample.view(), sample.tracking, work, sample.points, buffer};
    }
};

// The body runs on several threads at once: it may change its own sample, but anything shared must
// take calls in parallel, as the callers expect of Ridge::Add.
template <typename Body>
void ForEach(const std::vector<CropSample*>& samples, const Body& body) {
    corpus::ParallelFor(
        samples.size(), [&](size_t i) { body(*samples[i]); }, 4);
}

// Leads from a position among the points that a cascade gathers to the index of its label. Only
// the profiles regress a scattered subset; for the other classes both numbers are the same, for
// the reduced set because InCascadeNumbering renumbers its labels first.
int LabelOf(PoseClass pose, size_t position) {
    return IsProfile(pose) ? ProfilePoints(pose)[position] : static_cast<int>(position);
}

// The labels in the numbering that the cascade of the sample's class works in.
struct Numbered {
    Shape truth;
    PointMask known;
};
Numbered InCascadeNumbering(const CropSample& sample) {
    if (sample.pose == PoseClass::kReduced) {
        // The reduced set's own points; two of them are the centres of the lids.
        Numbered reduced{};
        for (int k = 0; k < kReducedCount; ++k) {
            const uint8_t index = kReducedPoints[k];
            if (index != kLeftEyeCentre && index != kRightEyeCentre) {
                reduced.truth[k] = sample.truth[index];
                reduced.known[k] = sample.known[index];
                continue;
            }
            // The centre is the mean of points 1, 2, 4 and 5 of the eye; points 0 and 3 are left
            // out. It counts as known only if all four are, since a mean over fewer would lie
            // elsewhere.
            const int eye = index == kLeftEyeCentre ? kLeftEye.first : kRightEye.first;
            const std::array lids = {sample.truth[eye + 1], sample.truth[eye + 2], sample.truth[eye + 4],
                                     sample.truth[eye + 5]};
            reduced.truth[k] = MeanOf(lids);
            reduced.known[k] =
                sample.known[eye + 1] && sample.known[eye + 2] && sample.known[eye + 4] && sample.known[eye + 5];
        }
        return reduced;
    }
    // The right semi-profile is regressed in mirrored numbering, so its labels have to be
    // renumbered alike before they are compared with gathered points. TrainCascade turns the
    // points back when it is done.
    if (sample.pose != PoseClass::kSemiProfileRight) return {sample.truth, sample.known};
    return {InMirrorNumbering(sample.truth), InMirrorNumbering(sample.known)};
}

// Expects `known` in the same numbering as `label`, which for a cascade is the one that
// InCascadeNumbering gives and not the sample's own. Outline points of a crop without a margin
// still teach, but with their own weight.
float WeightOf(const CropSample& sample, const PointMask& known, int label) {
    if (!known[label]) return 0;
    const bool onOutline = label >= kOutline.first && label < kOutline.first + kOutline.count;
    return onOutline && !sample.hasMargin ? kTightOutlineWeight : 1;
}

// Gives the turn, the two scales and the two shifts that bring the present points closest to the
// labels. Points are treated as complex numbers about the centre of the global step, so that a
// turn is a multiplication.
std::array<float, kGlobalStepRows> GlobalTargets(const CropSample& sample, const PoseCascade& cascade) {
    const auto [truth, known] = InCascadeNumbering(sample);
    const ClassPoints points = cascade.Gather(sample.points);
    const Point centreQ10 = GlobalStepCentre(sample.pose);
    const Complex centre(centreQ10.x / 1024.0, centreQ10.y / 1024.0);
    std::vector<Complex> from, to;
    for (size_t k = 0; k < points.size(); ++k) {
        const int label = LabelOf(sample.pose, k);
        if (!known[label]) continue;
        from.push_back(Complex(points[k].x / 1024.0, points[k].y / 1024.0) - centre);
        to.push_back(Complex(truth[label].x / 1024.0, truth[label].y / 1024.0) - centre);
    }
    // With fewer than three known points the fit would say little, and the answer is no movement
    // at all: five zeros.
    if (from.size() < 3) return {};
    Complex cross{};
    double norm = 0;
    // Each product has the angle from the present point to its label as its argument and grows
    // with the distance from the centre, so far points count for more. A point at 1 whose label is
    // at i gives i, a quarter turn. Dividing by the norm does not change the angle, which is all
    // that is used.
    for (size_t k = 0; k < from.size(); ++k) cross += to[k] * std::conj(from[k]), norm += std::norm(from[k]);
    const double turn = std::clamp(std::arg(cross / norm) * kDegreesPerRadian, -12.0, 12.0);
    const Complex rotation = std::polar(1.0, turn / kDegreesPerRadian);
    // Each axis is then scaled about the centre and moved.
    const auto axisFit = [&](auto part) {
        double meanFrom = 0, meanTo = 0;
        for (size_t k = 0; k < from.size(); ++k) meanFrom += part(rotation * from[k]), meanTo += part(to[k]);
        meanFrom /= from.size(), meanTo /= from.size();
        double covariance = 0, variance = 0;
        for (size_t k = 0; k < from.size(); ++k) {
            const double a = part(rotation * from[k]) - meanFrom;
            covariance += a * (part(to[k]) - meanTo);
            variance += a * a;
        }
        // A least-squares line through present and labelled coordinates. Points at -10 and 10 with
        // labels at -9 and 13 have covariance 220 and variance 200, so the slope is 1.1 and the
        // shift 2. Without any spread the slope is 1. The shift is worked out from the slope after
        // clamping, so the means still meet unless the shift is clamped too.
        const double slope = std::clamp(variance > 0 ? covariance / variance : 1.0, 0.8, 1.2);
        return std::pair(slope - 1, std::clamp(meanTo - slope * meanFrom, -12.75, 12.75));
    };
    const auto [scaleX, shiftX] = axisFit([](Complex v) { return v.real(); });
    const auto [scaleY, shiftY] = axisFit([](Complex v) { return v.imag(); });
    // Mirrored classes share a table with their counterpart. A reflection reverses the turn and
    // the horizontal shift, while the scales and the vertical shift stay as they are.
    const double mirror = IsMirrored(sample.pose) ? -1 : 1;
    // All five carry 16 fractional bits: one degree, a scale change of 1.0 and a shift of one crop
    // pixel each come to 65536. The order is that of the rows of the global step.
    return {static_cast<float>(mirror * turn * 128 * 512), static_cast<float>(scaleX * 65536),
            static_cast<float>(scaleY * 65536), static_cast<float>(mirror * shiftX * 1024 * 64),
            static_cast<float>(shiftY * 1024 * 64)};
}

// Copies a solution into a table of fixed size. The check catches a regression whose number of
// features or rows does not fit the model, which would otherwise overrun the table or leave part
// of it unset.
template <size_t kSize>
void Put(const Quantised& quantised, std::array<int16_t, kSize>& table, const char* name) {
    if (quantised.values.size() != kSize) throw std::logic_error(std::string("wrong size for ") + name);
    std::ranges::copy(quantised.values, table.begin());
    WarnSaturation(name, quantised);
}

// The mean error of the points that a class regresses, in the numbering of its cascade, in crop pixels.
void ReportOf(const std::vector<CropSample*>& samples, const char* name, const char* after) {
    double sum = 0;
    int count = 0;
    for (const CropSample* sample : samples) {
        const auto [truth, known] = InCascadeNumbering(*sample);
        const PoseCascade cascade(zel::landmarks::EmbeddedModel().coarse, sample->pose);
        const ClassPoints points = cascade.Gather(sample->points), labels = cascade.Gather(truth);
        for (size_t k = 0; k < points.size(); ++k) {
            // Unknown labels are left out of both the sum and the count, so the mean is over
            // points and not over samples.
            if (!known[LabelOf(sample->pose, k)]) continue;
            sum += std::hypot(points[k].x - labels[k].x, points[k].y - labels[k].y) / 1024.0;
            ++count;
        }
    }
    std::printf("    %s, after %s: %.2f px\n", name, after, count ? sum / count : 0.0);
    std::fflush(stdout);
}

// Keeps the copies of a sample apart while the low half stays the sample's own key: copy 2 of key
// 5 gives 0x200000005.
uint64_t KeyOf(const CropSample& sample, uint32_t copy = 0) {
    return (uint64_t{copy} << 32) | sample.key;
}

using TableOf = std::function<std::span<int16_t>(Model&)>;
using FoldModels = std::vector<std::unique_ptr<Model>>;

// Puts the solution on all examples into the model, and gives copies of the model that hold instead the solutions
// without each fold, for moving the samples of that fold.
FoldModels PutFolded(Model& model, const Solutions& solutions, double scale, double biasScale, const TableOf& table,
                     const char* name) {
    // `table` is called once for the model and once for each copy, so it must look the table up in
    // the model it is handed and not hold on to one of them.
    const auto put = [&](Model& into, const Eigen::MatrixXd& solution, bool warn) {
        const Quantised quantised = QuantiseRows(solution, scale, biasScale);
        const std::span<int16_t> values = table(into);
        if (quantised.values.size() != values.size()) throw std::logic_error(std::string("wrong size for ") + name);
        std::ranges::copy(quantised.values, values.begin());
        if (warn) WarnSaturation(name, quantised);
    };
    // The full solution goes in first. The copies made afterwards then differ from the model in
    // this one table alone, and saturation is reported only for the solution that is kept.
    put(model, solutions.all, true);
    FoldModels folds;
    for (const Eigen::MatrixXd& solution : solutions.withoutFold) {
        folds.push_back(std::make_unique<Model>(model));
        put(*folds.back(), solution, false);
    }
    return folds;
}

// This must deal samples out to folds just as Ridge does; otherwise a sample would be moved by a
// solution that has already seen it, and its remaining error would look too small.
const Model& FoldOf(const FoldModels& folds, const CropSample& sample) {
    return *folds[sample.key % kFolds];
}

// Trains the global step and then the joint steps of one class. In each round the targets are
// measured at the present points with the tables made so far, the solution is stored, and only
// then are the points moved by the solution of their fold. An empty set of samples is refused,
// because the shifts are read from the first one.
template <int kPoints>
void TrainCascade(Model& model, const std::vector<CropSample*>& samples,
                  const std::function<Cascade<kPoints>&(Model&)>& cascadeOf, const char* name) {
    if (samples.empty()) throw std::runtime_error(std::string("no samples for the ") + name + " cascade");
    constexpr int kFeatures = kDescriptorSize * kPoints;
    // Only the shifts of the fixed-point tables are taken from it, so all samples of a call must
    // belong to classes that work with the same cascade, as the two semi-profiles do.
    const PoseCascade first(model.coarse, samples.front()->pose);
    ForEach(samples, [&](CropSample& sample) { sample.points = PoseCascade(model.coarse, sample.pose).StartShape(); });
    ReportOf(samples, name, "start");
    // A tracked frontal face goes straight from the start shape to the first joint step.
    // JudgeLifts follows this same path, so the two have to change together.
    const auto takesGlobalStep = [](const CropSample& sample) {
        return !(sample.pose == PoseClass::kFrontal && sample.tracking);
    };
    // A tracked turned face that fitted well on the frame before goes on from its global step to the second step.
    // Its first frame counts as well fitted, and the frames after nearly always are.
    const auto takesStep = [](const CropSample& sample, int step) {
        return step > 0 || !(sample.tracking && (IsSemiProfile(sample.pose) || IsProfile(sample.pose)));
    };

    Ridge global(kFeatures, kGlobalStepRows);
    // The same test decides who teaches the step and who is moved by it below. If they differed,
    // samples would reach the next step by a road they never take.
    ForEach(samples, [&](CropSample& sample) {
        if (!takesGlobalStep(sample)) return;
        const PoseCascade pose(model.coarse, sample.pose);
        DescriptorBuffer buffer;
        const auto targets = GlobalTargets(sample, pose);
        global.Add(KeyOf(sample), pose.Describe(sample.view(), sample.points, buffer), targets);
    });
    // True is passed wherever the solutions without each fold are needed afterwards; the calls
    // that read only `all` leave it out.
    const Solutions globalSolutions = global.Solve(kStrengths, true);
    // The -16 in the exponent takes off the fractional bits that GlobalTargets put on. The joint
    // steps take off 10 instead, because their targets are plain Q10 moves.
    FoldModels folds = PutFolded(
        model, globalSolutions, std::ldexp(1.0, first.globalShift() - 16), 1.0 / 8,
        [&](Model& into) { return std::span<int16_t>(cascadeOf(into).globalStep); }, name);
    std::printf("  %s global step: %zu examples, strength %.3f\n", name, global.size(), globalSolutions.strength);
    ForEach(samples, [&](CropSample& sample) {
        if (!takesGlobalStep(sample)) return;
        const PoseCascade pose(FoldOf(folds, sample).coarse, sample.pose);
        DescriptorBuffer buffer;
        pose.MoveGlobally(sample.points, pose.Describe(sample.view(), sample.points, buffer));
    });
    ReportOf(samples, name, "global step");

    for (int step = 0; step < kCascadeSteps; ++step) {
        Ridge ridge(kFeatures, 2 * kPoints);
        ForEach(samples, [&](CropSample& sample) {
            if (!takesStep(sample, step)) return;
            const PoseCascade pose(model.coarse, sample.pose);
            const auto [truth, known] = InCascadeNumbering(sample);
            const ClassPoints points = pose.Gather(sample.points);
            std::array<float, 2 * kPoints> targets, weights;
            const float mirror = IsMirrored(sample.pose) ? -1 : 1;
            // Targets hold the moves of all points along x and then those along y, so point k has
            // rows k and kPoints + k, and both get the same weight.
            for (int k = 0; k < kPoints; ++k) {
                const int label = LabelOf(sample.pose, k);
                const Point move = truth[label] - points[k];
                // Mirrored classes learn the x move with its sign reversed, which lets both sides
                // of the face teach one table.
                targets[k] = std::clamp(mirror * move.x, -kMaxStepTarget, kMaxStepTarget);
                targets[kPoints + k] = std::clamp<float>(move.y, -kMaxStepTarget, kMaxStepTarget);
                // A point without a label gets weight 0, so the sample can still teach the moves
                // of its other points.
                weights[k] = weights[kPoints + k] = WeightOf(sample, known, label);
            }
            DescriptorBuffer buffer;
            ridge.Add(KeyOf(sample), pose.Describe(sample.view(), sample.points, buffer), targets, weights);
        });
        const Solutions solutions = ridge.Solve(kStrengths, true);
        // The copies of the step before are dropped here. The new ones hold the full solution in
        // all earlier tables, which does not matter because only the table of this step is used
        // from them.
        folds = PutFolded(
            model, solutions, std::ldexp(1.0, first.stepShift(step) - 10), 1,
            [&](Model& into) { return std::span<int16_t>(cascadeOf(into).steps[step]); }, name);
        ForEach(samples, [&](CropSample& sample) {
            if (!takesStep(sample, step)) return;
            const PoseCascade pose(FoldOf(folds, sample).coarse, sample.pose);
            DescriptorBuffer buffer;
            pose.MoveJointly(step, sample.points, pose.Describe(sample.view(), sample.points, buffer));
        });
        std::printf("  %s step %d: strength %.3f\n", name, step + 1, solutions.strength);
        ReportOf(samples, name, "step");
    }
    // From here on the points are compared with `truth` directly, so the mirrored numbering of the
    // right semi-profiles has to be undone. Up to this line it is needed by every step and report
    // of the cascade.
    ForEach(samples, [&](CropSample& sample) {
        if (sample.pose == PoseClass::kSemiProfileRight) RelabelMirrored(sample.points);
    });
}

// The template points that each region's template stands for, by their landmarks.
struct TemplatePoint {
    int first, second;  // The midpoint of two landmarks; both the same for a landmark itself.
};

// Twenty points: each of the ten ring landmarks followed by the midpoint to the next one. The
// remainder closes the ring, so the last midpoint lies between landmarks 9 and 0.
std::vector<TemplatePoint> EyeTemplate(int side) {
    const int ring = side == 0 ? kLeftEyeRing.first : kRightEyeRing.first;
    std::vector<TemplatePoint> points;
    for (int k = 0; k < 10; ++k) {
        points.push_back({ring + k, ring + k});
        points.push_back({ring + k, ring + (k + 1) % 10});
    }
    return points;
}

// Sixteen points: landmarks 28 to 30 with the midpoints between neighbours from 27 to 31, then 24
// to 26 and 62 to 67. Landmarks 27 and 31 enter only through midpoints.
std::vector<TemplatePoint> NoseTemplate() {
    return {{31, 30}, {30, 30}, {30, 29}, {29, 29}, {29, 28}, {28, 28}, {28, 27}, {24, 24},
            {25, 25}, {26, 26}, {62, 62}, {63, 63}, {64, 64}, {65, 65}, {66, 66}, {67, 67}};
}

// Eighteen points, of which the last three are deliberately listed as 70, 68, 69. Truth, weights
// and template are all paired by position in this list.
std::vector<TemplatePoint> MouthTemplate() {
    std::vector<TemplatePoint> points;
    for (int i = 32; i <= 46; ++i) points.push_back({i, i});
    for (const int i : {70, 68, 69}) points.push_back({i, i});
    return points;
}

bool KnowsTemplate(const CropSample& sample, const std::vector<TemplatePoint>& points) {
    return std::ranges::all_of(points,
                               [&](TemplatePoint p) { return sample.known[p.first] && sample.known[p.second]; });
}

// For a landmark itself both indices are equal and the mean is the landmark. Places without a
// label are filled in like the rest, so callers have to skip such samples or give the points
// weight 0.
RegionPoints TruthOf(const CropSample& sample, const std::vector<TemplatePoint>& points) {
    RegionPoints truth;
    for (const TemplatePoint p : points) {
        truth.push_back({(sample.truth[p.first].x + sample.truth[p.second].x) / 2,
                         (sample.truth[p.first].y + sample.truth[p.second].y) / 2});
    }
    return truth;
}

// A region on its way through its steps.
struct RegionRun {
    CropSample* sample = nullptr;
    RegionPoints points, truth;
    // Indexed by position in the layout, so a layout may have at most 20 points, which the eye
    // template uses in full.
    std::array<float, 20> weights{};
    // Written anew by each step, so after several steps it tells of the last one only.
    bool succeeded = true;
    // Enters the key of the example, so that the two do not share one.
    uint32_t copy = 0;  // Of a sample that is in the examples twice.
};

// Teaches one step on all runs and then moves each run by the solution without its fold. The
// regression takes its weights as an argument, so unlike in PutFolded no copies of the whole model
// are needed; the quantised solutions of the folds are enough.
template <int kPoints>
void TrainRegionStep(const Model& model, std::vector<RegionRun>& runs, JointStep<kPoints>& step, int shift,
                     const char* name) {
    Ridge ridge(kDescriptorSize * kPoints, 2 * kPoints);
    corpus::ParallelFor(
        runs.size(),
        [&](size_t i) {
            const RegionRun& run = runs[i];
            std::array<float, 2 * kPoints> targets, weights;
            for (int k = 0; k < kPoints; ++k) {
                const Point move = run.truth[k] - run.points[k];
                targets[k] = std::clamp<float>(move.x, -kMaxStepTarget, kMaxStepTarget);
                targets[kPoints + k] = std::clamp<float>(move.y, -kMaxStepTarget, kMaxStepTarget);
                // Weights were fixed when the run was started; points without a label stay at 0
                // through all steps.
                weights[k] = weights[kPoints + k] = run.weights[k];
            }
            DescriptorBuffer buffer;
            ridge.Add(KeyOf(*run.sample, run.copy),
                      DescribeRegion(run.sample->view(), run.points, model.coarse, buffer), targets, weights);
        },
        4);
    const Solutions solutions = ridge.Solve(kStrengths, true);
    Put(QuantiseRows(solutions.all, std::ldexp(1.0, shift - 10), 1), step, name);
    std::vector<Quantised> folds;
    for (const Eigen::MatrixXd& solution : solutions.withoutFold) {
        folds.push_back(QuantiseRows(solution, std::ldexp(1.0, shift - 10), 1));
    }
    corpus::ParallelFor(
        runs.size(),
        [&](size_t i) {
            DescriptorBuffer buffer;
            // The fold follows from the sample's key alone, so both copies of a sample are moved
            // by the same solution.
            const std::span<const int16_t> weights = folds[runs[i].sample->key % kFolds].values;
            runs[i].succeeded =
                FfdRegionRegress(runs[i].sample->view(), runs[i].points, model.coarse, weights, shift, buffer);
        },
        4);
}

// The template in its own frame: the mean over the samples of its points, carried by the similarity that brings
// the region's labelled landmarks onto the start shape.
template <int kPoints>
void TrainTemplatePoints(const Model& model, const std::vector<CropSample*>& samples, LandmarkRun region,
                         const std::vector<TemplatePoint>& layout, RegionTemplate<kPoints>& regionTemplate) {
    constexpr Point kMiddle = {64 * kPixel, 64 * kPixel};
    RegionPoints target;
    for (const Point point : region.In(model.start.mean)) target.push_back(InTemplateFrame(point));
    // The centre is taken from the target, which is the same for all samples, so every similarity
    // below is applied about one fixed point.
    const Point centre = Q16ToQ10(MeanOf(target));
    std::vector<Complex> sum(kPoints);
    int count = 0;
    for (const CropSample* sample : samples) {
        // A sample with a single missing landmark is left out entirely: a partial sum would need a
        // count of its own for each point.
        if (!KnowsTemplate(*sample, layout)) continue;
        const Similarity toTemplate = FfdSimilarityFit(region.In(sample->truth), target);
        const RegionPoints truth = TruthOf(*sample, layout);
        for (int k = 0; k < kPoints; ++k) {
            const Point placed = toTemplate.Apply(truth[k], centre);
            sum[k] += Complex(placed.x, placed.y);
        }
        ++count;
    }
    // Stops here rather than dividing by a count of 0 below.
    if (count == 0) throw std::runtime_error("no samples for a region template");
    // The centre is stored in Q10 from the middle of the crop, which lets it lie up to 32 pixels
    // away. The points are stored at half that precision and reach almost 64 pixels: a mean 20
    // pixels right of the middle is 20480 in Q10 and is stored as 10240.
    regionTemplate.centre = {static_cast<int16_t>(centre.x - kMiddle.x), static_cast<int16_t>(centre.y - kMiddle.y)};
    for (int k = 0; k < kPoints; ++k) {
        const Complex mean = sum[k] / static_cast<double>(count);
        regionTemplate.points[k] = {static_cast<int16_t>(std::lround((mean.real() - kMiddle.x) / 2)),
                                    static_cast<int16_t>(std::lround((mean.imag() - kMiddle.y) / 2))};
    }
}

// Pairs each sample's starting points, which `place` supplies, with the labels in the order of the
// layout. `place` must therefore return its points in that same order.
std::vector<RegionRun> StartRuns(const std::vector<CropSample*>& samples, const std::vector<TemplatePoint>& layout,
                                 const std::function<RegionPoints(const CropSample&)>& place) {
    std::vector<RegionRun> runs;
    for (CropSample* sample : samples) {
        RegionRun run{sample, place(*sample), TruthOf(*sample, layout)};
        for (size_t k = 0; k < layout.size(); ++k) {
            run.weights[k] = sample->known[layout[k].first] && sample->known[layout[k].second] ? 1 : 0;
            // Only the first landmark of a pair is looked at, which is enough because outline
            // points come as landmarks and not as midpoints.
            if (layout[k].first >= kOutline.first && layout[k].first < kOutline.first + kOutline.count &&
                !sample->hasMargin) {
                run.weights[k] *= kTightOutlineWeight;
            }
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

// Lists the landmarks run by run in the order given. TrainGroup relies on GatherRuns returning the
// points in this order, both when it teaches and when it writes the result back.
std::vector<TemplatePoint> RunsLayout(std::initializer_list<LandmarkRun> runs) {
    std::vector<TemplatePoint> layout;
    for (const LandmarkRun run : runs) {
        for (int i = run.first; i < run.first + run.count; ++i) layout.push_back({i, i});
    }
    return layout;
}

// Trains the two steps of a group of landmarks and lets the group take their result where the second succeeds.
template <int kPoints>
void TrainGroup(const Model& model, const std::vector<CropSample*>& samples, std::initializer_list<LandmarkRun> runs,
                GroupSteps<kPoints>& steps, const char* name, bool adopt) {
    const std::vector<TemplatePoint> layout = RunsLayout(runs);
    const std::vector<LandmarkRun> list(runs);
    std::vector<RegionRun> started =
        StartRuns(samples, layout, [&](const CropSample& sample) { return GatherRuns(sample.points, list); });
    for (size_t step = 0; step < steps.size(); ++step)
        TrainRegionStep<kPoints>(model, started, steps[step], kGroupShift, name);
    // Without adoption the tables are trained but the samples stay where they were; the runs hold
    // points of their own until this line.
    if (!adopt) return;
    for (RegionRun& run : started) {
        // Where the last step failed, the sample keeps the points it had before the whole group,
        // not those of the first step.
        if (!run.succeeded) continue;
        for (size_t k = 0; k < layout.size(); ++k) run.sample->points[layout[k].first] = run.points[k];
    }
}

}  // namespace

// The pointers lead to the stored samples themselves and allow writing, which is how the points
// that one step leaves reach the next. `semiProfile` takes in both sides, and tracked samples are
// chosen along with stills.
std::vector<CropSample*> CoarseTrainer::Select(bool frontal, bool semiProfile, bool profile, bool reduced) const {
    std::vector<CropSample*> chosen;
    for (CropSample& sample : samples_) {
        const PoseClass pose = sample.pose;
        if ((frontal && pose == PoseClass::kFrontal) || (semiProfile && IsSemiProfile(pose)) ||
            (profile && IsProfile(pose)) || (reduced && pose == PoseClass::kReduced)) {
            chosen.push_back(&sample);
        }
    }
    return chosen;
}

std::vector<CropSample*> CoarseTrainer::Validation() const {
    std::vector<CropSample*> chosen;
    for (CropSample& sample : validation_) chosen.push_back(&sample);
    return chosen;
}

std::vector<const CropSample*> CoarseTrainer::Whole() const {
    std::vector<const CropSample*> chosen;
    for (const CropSample* sample : Select(true, true, false, false)) chosen.push_back(sample);
    return chosen;
}

// Averages over samples and not over points, on the training samples, so after a step that works
// with folds it shows the error of solutions that have not seen the sample. Without samples it
// prints 0.
void CoarseTrainer::Report(const char* after) const {
    const auto mean = [&](bool frontal, bool turned) {
        double sum = 0;
        int count = 0;
        for (const CropSample* sample : Select(frontal, turned, false, false)) {
            sum += MeanError(*sample, sample->points, zel::landmarks::kInner);
            ++count;
        }
        return count ? sum / count : 0.0;
    };
    std::printf("  after %-16s frontal %.2f px, semi-profile %.2f px (points 0-46, coarse crop)\n", after,
                mean(true, false), mean(false, true));
    std::fflush(stdout);
}

void CoarseTrainer::ReportValidation(const char* after) const {
    double sum = 0;
    for (const CropSample* sample : Validation()) sum += MeanError(*sample, sample->points, zel::landmarks::kInner);
    std::printf("  after %-16s %.3f px on %zu validation stills (points 0-46, coarse crop)\n", after,
                validation_.empty() ? 0.0 : sum / validation_.size(), validation_.size());
    std::fflush(stdout);
}

// For each point, both orientation tables are tried in a small regression of their own from its
// descriptor to its error, and the one with the smaller squared loss wins. The losses are measured
// on the examples that taught the regression, which is a fair comparison because both have the
// same number of features, the same examples and the same strength.
void ChooseBinning(const std::vector<CropSample*>& samples, std::span<Binning> binningOfPoints) {
    corpus::ParallelFor(binningOfPoints.size(), [&](size_t point) {
        // Indexed by the value of the enumerator, so kAboutAxes has to be 0 and kOctants 1.
        double losses[2];
        for (const Binning binning : {Binning::kAboutAxes, Binning::kOctants}) {
            Ridge ridge(kDescriptorSize, 2);
            for (const CropSample* sample : samples) {
                if (!sample->known[point]) continue;
                const Point error = sample->truth[point] - sample->points[point];
                const std::array<float, 2> targets = {static_cast<float>(error.x), static_cast<float>(error.y)};
                ridge.Add(KeyOf(*sample), Describe(sample->view(), sample->points[point], binning), targets);
            }
            const Eigen::MatrixXd solution = ridge.Solve(0.03);
            double loss = 0;
            for (const CropSample* sample : samples) {
                if (!sample->known[point]) continue;
                const Descriptor descriptor = Describe(sample->view(), sample->points[point], binning);
                const Point error = sample->truth[point] - sample->points[point];
                Eigen::VectorXd features(kDescriptorSize + 1);
                for (int j = 0; j < kDescriptorSize; ++j) features[j] = descriptor[j];
                // The solution's last row is the bias, which this constant feature picks up.
                features[kDescriptorSize] = 1;
                const Eigen::VectorXd predicted = solution.transpose() * features;
                loss += std::pow(predicted[0] - error.x, 2) + std::pow(predicted[1] - error.y, 2);
            }
            losses[static_cast<int>(binning)] = loss;
        }
        // Equal losses, such as the two zeros of a point that no sample knows, go to kAboutAxes.
        binningOfPoints[point] = losses[1] < losses[0] ? Binning::kOctants : Binning::kAboutAxes;
    });
    const auto octants = std::ranges::count(binningOfPoints, Binning::kOctants);
    std::printf("  binning: %td of %zu points by octants\n", octants, binningOfPoints.size());
}

// The orientation table that describes each point is the one whose descriptor tells its error better.
void CoarseTrainer::ChooseBinning() {
    // Only frontal samples at the start shape decide, although the chosen tables also describe the
    // points of turned faces in later steps. This must come before any table is trained, since a
    // table fits only the descriptors it was taught on.
    const std::vector<CropSample*> samples = Select(true, false, false, false);
    ForEach(samples, [&](CropSample& sample) { sample.points = PoseCascade(model_.coarse, sample.pose).StartShape(); });
    lmtrain::ChooseBinning(samples, model_.coarse.binning);
    model_.searchOrientations = {OrientationsOf(Binning::kAboutAxes), OrientationsOf(Binning::kOctants)};
}

// The four cascades share no samples, so their order does not affect one another. Report covers
// frontal and semi-profile samples only, which is why it does not follow the last two. Each class
// needs at least one sample, or TrainCascade throws.
void CoarseTrainer::TrainCascades() {
    TrainCascade<kRegressedCount>(
        model_, Select(true, false, false, false), [](Model & model) -> auto& { return model.coarse.frontal; },
        "frontal");
    Report("frontal cascade");
    TrainCascade<kRegressedCount>(
        model_, Select(false, true, false, false), [](Model & model) -> auto& { return model.coarse.semiProfile; },
        "semi-profile");
    Report("turned cascade");
    TrainCascade<kProfileCount>(
        model_, Select(false, false, true, false), [](Model & model) -> auto& { return model.coarse.profile; },
        "profile");
    TrainCascade<kReducedCount>(
        model_, Select(false, false, false, true), [](Model & model) -> auto& { return model.coarse.reduced; },
        "reduced");
}

void CoarseTrainer::TrainInnerStep() {
    std::vector<CropSample*> samples;
    // The choice is the library's own test, so the step learns from just those faces on which it
    // will later be run.
    for (CropSample* sample : Select(true, true, false, false)) {
        FfdWorkState work;
        work.pose = sample->pose;
        work.yaw = static_cast<int32_t>(sample->yaw);
        if (TakesInnerStep(work, sample->tracking)) samples.push_back(sample);
    }
    Ridge ridge(kDescriptorSize * kInnerCount, 2 * kInnerCount);
    ForEach(samples, [&](CropSample& sample) {
        std::array<float, 2 * kInnerCount> targets, weights;
        for (int k = 0; k < kInnerCount; ++k) {
            const Point move = sample.truth[k] - sample.points[k];
            targets[k] = std::clamp<float>(move.x, -kMaxStepTarget, kMaxStepTarget);
            targets[kInnerCount + k] = std::clamp<float>(move.y, -kMaxStepTarget, kMaxStepTarget);
            // The sample's own weights can be used here, as the points are back in the common
            // numbering after the cascades.
            weights[k] = weights[kInnerCount + k] = sample.WeightOf(k);
        }
        DescriptorBuffer buffer;
        ridge.Add(KeyOf(sample),
                  FfdDescribePoints(sample.view(), kInner.In(sample.points), model_.coarse.binning, buffer), targets,
                  weights);
    });
    const FoldModels folds = PutFolded(
        model_, ridge.Solve(kStrengths, true), std::ldexp(1.0, kInnerStepShift - 10), 1,
        [](Model& into) { return std::span<int16_t>(into.coarse.innerStep); }, "inner step");
    // RegressInnerPoints is the library's routine, run with the tables of the sample's fold.
    // Samples that do not take the step keep the points of the cascade.
    ForEach(samples, [&](CropSample& sample) {
        Fit fit(sample);
        RegressInnerPoints(fit.Of(FoldOf(folds, sample), sample));
    });
    Report("inner step");
}

void CoarseTrainer::TrainPointRefiners() {
    // The validation faces reach this step by the library's own, with the tables made so far.
    ForEach(Validation(), [&](CropSample& sample) {
        // The validation samples took no part in the regressions, so the model itself moves them
        // and no fold is needed. One Fit serves both steps, because the test for the inner step
        // reads the work state after the cascade has run; if the cascade fails, the inner step is
        // left out.
        Fit fit(sample);
        const CoarseFit coarse = fit.Of(model_, sample);
        if (RunCascade(coarse) && TakesInnerStep(fit.work, sample.tracking)) RegressInnerPoints(coarse);
    });
    ReportValidation("inner step");
    // Splits off the samples for the searching part: all go into `all`, and frontal stills into
    // `searched` as well.
    const auto refinerSamples = [](const std::vector<CropSample*>& samples) {
        RefinerSamples chosen;
        for (const CropSample* sample : samples) {
            chosen.all.push_back(sample);
            if (sample->pose == PoseClass::kFrontal && !sample->tracking) chosen.searched.push_back(sample);
        }
        return chosen;
    };
    TrainRefiners(refinerSamples(Select(true, true, false, false)), refinerSamples(Validation()), model_.coarse.binning,
                  model_.searchOrientations, kMaxCoarseMove, "128", model_.coarse.points);
    // Training and validation samples both move on, now by the finished refiners without folds, so
    // that the next steps find both sets in the same state.
    for (const std::vector<CropSample*>& samples : {Select(true, true, false, false), Validation()}) {
        ForEach(samples, [&](CropSample& sample) {
            Fit fit(sample);
            RefineSinglePoints(fit.Of(model_, sample));
        });
    }
    Report("point refiners");
    ReportValidation("point refiners");
}

void CoarseTrainer::TrainShapeModels() {
    // The frontal and semi-profile samples; these are pointers to the same samples that are moved
    // below.
    const std::vector<const CropSample*> whole = Whole();
    std::vector<int> eyes, lips, all;
    for (int i = 0; i < kBothEyes.count; ++i) eyes.push_back(kBothEyes.first + i);
    for (int i = 0; i < kOuterLips.count; ++i) lips.push_back(kOuterLips.first + i);
    for (int i = 0; i < kRegressedCount; ++i) all.push_back(i);
    RegionShapeModels<10>& regions = model_.coarse.regionShapes;
    // All four models are learnt before ApplyShapePriors moves anything, so each call sees the
    // points in the same state.
    TrainShapeModel(whole, eyes, regions.eyes);
    TrainShapeModel(whole, lips, regions.lips);
    TrainShapeModel(whole, all, model_.coarse.narrowShape.vectors, model_.coarse.narrowShape.bounds);
    TrainShapeModel(whole, all, model_.coarse.wideShape.vectors, model_.coarse.wideShape.bounds);
    for (const std::vector<CropSample*>& samples : {Select(true, true, false, false), Validation()}) {
        ForEach(samples, [&](CropSample& sample) {
            Fit fit(sample);
            ApplyShapePriors(fit.Of(model_, sample));
        });
    }
    Report("shape priors");
    ReportValidation("shape priors");
}

void CoarseTrainer::TrainBoosted() {
    // Eyes are searched on every face that is not a profile, brows on stills and lips on frontal stills.
    const auto boostedSamples = [](const std::vector<CropSample*>& samples) {
        BoostedSamples chosen;
        for (const CropSample* sample : samples) {
            chosen.upper.push_back(sample);
            if (sample->pose == PoseClass::kFrontal && !sample->tracking) chosen.lips.push_back(sample);
        }
        return chosen;
    };
    // A side of 8 would allow a reach of (8 - 1) / 2 = 3, but kMaxBoostedReach caps it at 1, so
    // the windows chosen here are at most 3 by 3. The seed is mixed with a constant so that this
    // step draws other numbers than the scores and confidences do.
    TrainBoostedDetectors(boostedSamples(Select(true, true, false, false)), boostedSamples(Validation()), 8,
                          seed_ ^ 0xb00, "128", model_.coarse.boosted);
    ForEach(Select(true, true, false, false), [&](CropSample& sample) {
        Fit fit(sample);
        zel::Result<zel::OwnedPlane<int32_t>> integral = IntegrateCrop(zel::MallocAllocator(), sample.view());
        SearchBoosted(fit.Of(model_, sample), integral->view());
    });
    Report("boosted search");
    ReportValidation("boosted search");
}

// A profile as the library finishes it: the hidden side filled in from the visible one.
Shape CompletedProfile(const CropSample& sample) {
    // Works on a copy, so the sample keeps its regressed points. The hidden side has to be filled
    // in first, because the derived points are worked out from the completed set.
    Shape points = sample.points;
    FfdCompleteProfile(sample.pose, points);
    DerivePoints(points);
    return points;
}

// The mean error of points 0-46 over the labelled distance from the eyes to the mouth, which a turned head keeps.
float ErrorOverFaceHeight(const CropSample& sample, const Shape& points) {
    // Dividing by a length of the face itself makes errors from two different crops comparable:
    // with the eyes' midpoint at (50, 50), the mouth at (50, 90) and a mean error of 2 pixels the
    // result is 0.05. A height of 0 gives NAN, which ProfileExamples skips.
    const auto centre = [&](int first, int count) {
        double x = 0, y = 0;
        for (int i = first; i < first + count; ++i) x += sample.truth[i].x, y += sample.truth[i].y;
        return std::pair(x / count, y / count);
    };
    const auto [leftX, leftY] = centre(kLeftEye.first, kLeftEye.count);
    const auto [rightX, rightY] = centre(kRightEye.first, kRightEye.count);
    const auto [mouthX, mouthY] = centre(kOuterLips.first, kOuterLips.count);
    const double height = std::hypot(mouthX - (leftX + rightX) / 2, mouthY - (leftY + rightY) / 2) / 1024;
    return height > 0 ? static_cast<float>(MeanError(sample, points, kInner) / height) : NAN;
}

// A still that the detector takes for a profile stays one only when the profile's own yaw and score say so; its score
// is the second score's weights of its visible outline, without the bias. They are taught to rate a profile above
// the threshold where its profile fit comes nearer its labels than the turned fit that would replace it, and at 0
// where it does not.
struct ProfileExample {
    const CropSample* sample;
    float target;
};

std::vector<ProfileExample> ProfileExamples(const std::vector<CropSample*>& profiles,
                                            const std::vector<CropSample>& all) {
    constexpr int32_t kMinKeptYaw = 60;
    // The two targets lie evenly about the threshold, at 2498 and 0, so an undecided score of 1249
    // falls just on the line between keeping and replacing.
    constexpr float kKept = 2 * kKeptProfileScore, kReplaced = 0;
    // Indexed by scene and sized by the scene of the last sample, so no sample before it may have
    // a higher scene number.
    std::vector<const CropSample*> againOf(all.size() == 0 ? 0 : all.back().scene + 1, nullptr);
    for (const CropSample& sample : all) {
        if (sample.road == Road::kProfileAgain) againOf[sample.scene] = &sample;
    }
    std::vector<ProfileExample> examples;
    int better = 0;
    double profileSum = 0, againSum = 0;
    for (const CropSample* sample : profiles) {
        // A profile can be judged only against the second fit of its own scene; one without such a
        // fit teaches nothing.
        const CropSample* again = sample->scene < againOf.size() ? againOf[sample->scene] : nullptr;
        if (!again) continue;
        const Shape completed = CompletedProfile(*sample);
        // Below this yaw a profile does not stay one whatever its score says, so it has nothing to
        // teach the score.
        if (std::abs(ProfileYaw(completed, sample->pose)) < kMinKeptYaw) continue;
        const float asProfile = ErrorOverFaceHeight(*sample, completed),
                    asTurned = ErrorOverFaceHeight(*again, again->points);
        if (std::isnan(asProfile) || std::isnan(asTurned)) continue;
        profileSum += asProfile, againSum += asTurned;
        // A tie counts against the profile here and in the target below.
        better += asProfile < asTurned;
        examples.push_back({sample, asProfile < asTurned ? kKept : kReplaced});
    }
    std::printf(
        "  profiles that may stay so: %zu, error %.3f as profiles and %.3f fitted again, %d better as profiles\n",
        examples.size(), examples.empty() ? 0.0 : profileSum / examples.size(),
        examples.empty() ? 0.0 : againSum / examples.size(), better);
    return examples;
}

// What a score should say of a face's points: their mean distance from the labels along x and along y, in 1/1024
// crop pixels, as the library's other tests of motion and of error measure.
float ScoreOf(const CropSample& sample, const Shape& points, LandmarkRun run) {
    // An error of 2 pixels gives 2048; one of 7 pixels would give 7168 and is cut to 6500.
    return std::min(1024 * MeanCoordinateError(sample, points, run), kMaxFaceScore);
}

// A score learnt from fits both good and bad, and from non-faces, overstates the error of the fits that the cascade
// makes, which are the ones that the library's thresholds judge. Its bias is set so that, over those fits, it gives
// their mean error; its slope, which ranks the fits of one face, stays.
template <size_t kSize>
void CentreOnTheFits(const std::vector<CropSample*>& samples, LandmarkRun run, std::span<const Binning> binning,
                     std::array<int16_t, kSize>& weights, const char* name) {
    // Each thread writes only the slot of its own sample, and the sum is left to a single thread
    // afterwards.
    std::vector<double> residuals(samples.size());
    corpus::ParallelFor(samples.size(), [&](size_t i) {
        const CropSample& sample = *samples[i];
        DescriptorBuffer buffer;
        const auto described = FfdDescribePoints(sample.view(), run.In(sample.points), binning, buffer);
        const double target = ScoreOf(sample, sample.points, run);
        // The score is taken from the quantised weights, so the correction also makes up for what
        // rounding did to the mean.
        residuals[i] = target - FitScore(described, weights);
    });
    double sum = 0;
    for (const double residual : residuals) sum += residual;  // In order: the same sum on any number of threads.
    const double shift = samples.empty() ? 0 : sum / static_cast<double>(samples.size());
    // The last weight is the bias, and changing it moves all scores by the same amount. Residuals
    // of 100, -40 and 60 have the mean 40, so a bias of 500 becomes 540.
    int16_t& bias = weights.back();
    const auto before = bias;
    const long centred = std::lround(bias + shift);
    // Saturating here would leave the score off its centre without a sign, so training stops
    // instead.
    if (centred < INT16_MIN || centred > INT16_MAX) throw std::runtime_error(std::string(name) + ": bias out of range");
    bias = static_cast<int16_t>(centred);
    std::printf("  %s: bias %d -> %d, centred on %zu fits\n", name, before, bias, samples.size());
}

// What the lift of one tracked frontal fit's outline would do: its contour score before and after, in the model's
// score as it stands, and the crop pixels of outline error that it takes away.
struct JudgedLift {
    int32_t score = 0, liftedScore = 0;
    bool safe = false;  // Whether the lifted points stay inside the crop.
    double gain = 0;

    bool TakenAt(int32_t shift) const {
        // The bias adds the same amount to both scores, so another bias can be tried by adding the
        // shift and no fit has to be described again. The sum is made in 64 bits so that it cannot
        // overflow.
        const int64_t shifted = int64_t{score} + shift;
        return shifted >= kDoubtfulContourScore && safe &&
               LiftedOutlineScoresWell(shifted, int64_t{liftedScore} + shift);
    }
};

// The fits after the first joint step that the library judges by the contour score. It judges by the fit's own pose
// estimate; the labels' yaw stands in for it here.
std::vector<JudgedLift> JudgeLifts(const Model& model, const std::vector<CropSample*>& samples,
                                   std::span<const int16_t> contourScore) {
    std::vector<std::optional<JudgedLift>> judged(samples.size());
    corpus::ParallelFor(samples.size(), [&](size_t i) {
        const CropSample& sample = *samples[i];
        // Returning early leaves the slot empty; the loop at the end drops such samples and keeps
        // the others in their order.
        if (sample.pose != PoseClass::kFrontal || !sample.tracking || std::abs(sample.yaw) > kMaxLiftYaw) return;
        const PoseCascade cascade(model.coarse, sample.pose);
        DescriptorBuffer buffer;
        // Replays the road of a tracked frontal face: start shape, no global step, first joint
        // step. The sample's own points have long gone past this state and cannot be used.
        Shape points = cascade.StartShape();
        if (!cascade.MoveJointly(0, points, cascade.Describe(sample.view(), points, buffer))) return;
        const Shape lifted = WithLiftedOutline(points);
        const auto scoreOf = [&](const Shape& shape) {
            // The outline is described with an empty binning, as in the training of the contour
            // score; any other choice would feed the score features it does not know.
            return FitScore(FfdDescribePoints(sample.view(), kOutline.In(shape), {}, buffer), contourScore);
        };
        // Both calls write to the same buffer, which works because each returns a finished number
        // before the next begins. The gain is positive where the lift lowers the outline's error.
        judged[i] = JudgedLift{scoreOf(points), scoreOf(lifted), InSafeArea(kRegressed.In(lifted)),
                               MeanError(sample, points, kOutline) - MeanError(sample, lifted, kOutline)};
    });
    std::vector<JudgedLift> fits;
    for (const auto& one : judged) {
        if (one) fits.push_back(*one);
    }
    return fits;
}

// The crop pixels of outline error that the lifts taken at `shift` of the bias take away, and how many they are.
std::pair<double, size_t> LiftOutcome(const std::vector<JudgedLift>& fits, int32_t shift) {
    double gain = 0;
    size_t lifted = 0;
    for (const JudgedLift& fit : fits) {
        // A lift that moves an outline away from its labels counts with its negative gain, so the
        // total weighs good lifts against bad ones.
        if (!fit.TakenAt(shift)) continue;
        gain += fit.gain;
        ++lifted;
    }
    return {gain, lifted};
}

// The contour score judges one thing only: whether a tracked frontal face's outline, after the first cascade step,
// is lifted (`WithLiftedOutline`) before the steps that follow. Centred on every road's finished fits, it reads a
// typical outline's error, which lies about the library's doubt threshold, so the lift came and went between the
// frames of a face held still, and the later steps, which never learnt lifted outlines, moved with it. Its bias is
// shifted instead so that, over the fits it judges, the lifted outlines are those that come nearer their labels.
void SetContourDoubt(const Model& model, const std::vector<CropSample*>& samples, std::span<int16_t> contourScore) {
    // The scores are taken with the bias as it stands, so a shift of 0 below means the centred
    // score.
    const std::vector<JudgedLift> fits = JudgeLifts(model, samples, contourScore);
    int16_t& bias = contourScore.back();
    // From the lowest bias up to the highest; the first of the best gains lifts the fewest, and where no shift gains,
    // the lowest bias lifts none but the outlines that score past the whole range.
    constexpr int32_t kShiftStep = 16;
    // These limits keep the shifted bias within int16_t. For a bias of 540 they are -33308 and
    // 32227; in steps of 16 that makes 4096 shifts to try.
    const int32_t lowest = INT16_MIN - bias, highest = INT16_MAX - bias;
    int32_t best = lowest;
    double bestGain = 0;
    for (int32_t shift = lowest; shift <= highest; shift += kShiftStep) {
        if (const double gain = LiftOutcome(fits, shift).first; gain > bestGain) {
            bestGain = gain;
            best = shift;
        }
    }
    const auto [centredGain, centredLifts] = LiftOutcome(fits, 0);
    const auto [gain, lifts] = LiftOutcome(fits, best);
    std::printf(
        "  contour score: of %zu tracked fits it judges, centred it lifted %zu (%.1f px of outline gained in "
        "all), now %zu (%.1f px); bias %d -> %d\n",
        fits.size(), centredLifts, centredGain, lifts, gain, bias, bias + best);
    bias = static_cast<int16_t>(bias + best);
}

// Teaches three scores to tell the error of a fit from its descriptors: the first from the inner
// points, the second from all regressed points and the third from the outline. Good fits, spoilt
// fits and non-faces all serve as examples. The quantised scores are then centred on the real
// fits, and after that the contour score gets its own bias.
void CoarseTrainer::TrainScores() {
    Ridge first(kDescriptorSize * kInnerCount, 1), second(kDescriptorSize * kRegressedCount, 1),
        contour(kDescriptorSize * kOutline.count, 1);
    const corpus::Random random(seed_ ^ 0x5c0);
    const auto addState = [&](const CropSample& sample, const Shape& points, bool isFace, uint32_t copy) {
        // Faces use copies 0 to 3, non-faces 8 and the profiles further down 16 and more, so
        // examples of different kinds do not meet on one key.
        const uint64_t key = KeyOf(sample, copy + (isFace ? 0 : 8));
        DescriptorBuffer buffer;
        const auto targetOf = [&](LandmarkRun run) {
            const std::array<float, 1> target = {isFace ? ScoreOf(sample, points, run) : kNonFaceScore};
            return target;
        };
        const auto all = FfdDescribePoints(sample.view(), kRegressed.In(points), model_.coarse.binning, buffer);
        second.Add(key, all, targetOf(kRegressed));
        // Takes the front part of the description just made, which works because the inner points
        // are the first of the regressed ones.
        first.Add(key, all.first(kDescriptorSize * kInnerCount), targetOf(kInner));
        // Writes over the buffer that `all` was described into, so it has to follow the last use
        // of `all`.
        contour.Add(key, FfdDescribePoints(sample.view(), kOutline.In(points), {}, buffer), targetOf(kOutline));
    };
    const std::vector<CropSample*> samples = Select(true, true, false, false);
    corpus::ParallelFor(
        samples.size(),
        [&](size_t i) {
            const CropSample& sample = *samples[i];
            // The stream depends on the index alone, so the spoilt fits are the same on any number
            // of threads.
            corpus::Random noise = random.Stream(i);
            const Shape start = PoseCascade(model_.coarse, sample.pose).StartShape();
            Shape between = sample.points, jittered = sample.points;
            for (int p = 0; p < kRegressedCount; ++p) {
                // Each point goes back its own random part of the way to the start shape, from a
                // fifth to all of it, which gives fits that are wrong in differing degrees within
                // one face.
                const float amount = noise.Uniform(0.2f, 1.0f);
                between[p] = {sample.points[p].x + static_cast<int32_t>(amount * (start[p].x - sample.points[p].x)),
                              sample.points[p].y + static_cast<int32_t>(amount * (start[p].y - sample.points[p].y))};
                // Noise with a spread of 1024, one pixel along each axis, gives examples of small
                // errors.
                jittered[p] = sample.points[p] +
                              Point{static_cast<int32_t>(noise.Normal(1024)), static_cast<int32_t>(noise.Normal(1024))};
            }
            addState(sample, sample.points, true, 0);
            addState(sample, between, true, 1);
            // Jittered fits come from every second sample and bare start shapes from every third,
            // if frontal, so that spoilt states do not crowd out the fits themselves.
            if (i % 2 == 0) addState(sample, jittered, true, 2);
            if (i % 3 == 0 && sample.pose == PoseClass::kFrontal) addState(sample, start, true, 3);
        },
        4);
    corpus::ParallelFor(
        nonFaces_.size(),
        [&](size_t i) {
            addState(nonFaces_[i], PoseCascade(model_.coarse, PoseClass::kFrontal).StartShape(), false, 0);
        },
        4);
    const std::vector<ProfileExample> profiles = ProfileExamples(Select(false, false, true, false), samples_);
    const auto profileFeatures = [&](const CropSample& sample, DescriptorBuffer& buffer) {
        const Shape completed = CompletedProfile(sample);
        const LandmarkRun outline = VisibleOutline(sample.pose);
        const auto described = FfdDescribePoints(sample.view(), outline.In(completed),
                                                 std::span(model_.coarse.binning).subspan(outline.first), buffer);
        // The vector has the full length of the second score, with zeros everywhere but at the
        // visible outline. The example thus bears only on the weights of that outline, and both
        // sides fit the same table.
        std::vector<int16_t> features(kDescriptorSize * kRegressedCount, 0);
        std::ranges::copy(described, features.begin() + outline.first * kDescriptorSize);
        return features;
    };
    corpus::ParallelFor(
        profiles.size(),
        [&](size_t i) {
            DescriptorBuffer buffer;
            const std::vector<int16_t> features = profileFeatures(*profiles[i].sample, buffer);
            const std::array<float, 1> target = {profiles[i].target};
            // Profiles are few beside the other fits; each counts several times.
            for (uint32_t copy = 0; copy < kProfileScoreCopies; ++copy) {
                // The bias is left out because the profile test compares the bare sum of weights
                // and features with its threshold.
                second.AddWithoutBias(KeyOf(*profiles[i].sample, 16 + copy), features, target);
            }
        },
        4);
    // The three are large; each gives its memory back once solved.
    Put(QuantiseRows(first.Solve(kStrengths).all, 8192, 1), model_.coarse.firstScore, "first score");
    first.Clear();
    Put(QuantiseRows(second.Solve(kStrengths).all, 8192, 1), model_.coarse.secondScore, "second score");
    second.Clear();
    Put(QuantiseRows(contour.Solve(kStrengths).all, 8192, 1), model_.coarse.contourScore, "contour score");
    contour.Clear();
    CentreOnTheFits(samples, kInner, model_.coarse.binning, model_.coarse.firstScore, "first score");
    // This changes the bias alone. The profile score leaves the bias out, so what it learnt above
    // is not disturbed.
    CentreOnTheFits(samples, kRegressed, model_.coarse.binning, model_.coarse.secondScore, "second score");
    CentreOnTheFits(samples, kOutline, {}, model_.coarse.contourScore, "contour score");
    // Has to come after the centring, which would otherwise overwrite the bias chosen here.
    SetContourDoubt(model_, samples, model_.coarse.contourScore);

    // What the scores say of the fits as they stand, and of the non-faces.
    std::vector<float> faces(samples.size()), others(nonFaces_.size());
    corpus::ParallelFor(samples.size(), [&](size_t i) {
        DescriptorBuffer buffer;
        faces[i] = static_cast<float>(FitScore(
            FfdDescribePoints(samples[i]->view(), kRegressed.In(samples[i]->points), model_.coarse.binning, buffer),
            model_.coarse.secondScore));
    });
    corpus::ParallelFor(nonFaces_.size(), [&](size_t i) {
        DescriptorBuffer buffer;
        const Shape start = PoseCascade(model_.coarse, PoseClass::kFrontal).StartShape();
        others[i] = static_cast<float>(
            FitScore(FfdDescribePoints(nonFaces_[i].view(), kRegressed.In(start), model_.coarse.binning, buffer),
                     model_.coarse.secondScore));
    });
    const auto share = [](const std::vector<float>& values, auto test) {
        return values.empty() ? 0.0 : 100.0 * std::ranges::count_if(values, test) / values.size();
    };
    std::printf("  second score: %.0f %% of fits under 2000, %.0f %% of non-faces above 3900\n",
                share(faces, [](float v) { return v < 2000; }), share(others, [](float v) { return v > 3900; }));
    int keptRight = 0, replacedRight = 0, kept = 0;
    for (const ProfileExample& example : profiles) {
        DescriptorBuffer buffer;
        const std::vector<int16_t> features = profileFeatures(*example.sample, buffer);
        // Taking only as many weights as there are features drops the bias at the end of the
        // table, in keeping with how the profiles were taught.
        const auto weights = std::span<const int16_t>(model_.coarse.secondScore).first(features.size());
        const bool keeps = (DotProduct(std::span<const int16_t>(features), weights) >> kScoreShift) > kKeptProfileScore;
        const bool shouldKeep = example.target > 0;
        // Profiles that should stay and those that should be replaced are counted apart, because
        // one share over both would hide a score that always gives the same answer.
        kept += shouldKeep;
        (shouldKeep ? keptRight : replacedRight) += keeps == shouldKeep;
    }
    std::printf("  profile score: %d of %d profiles stay so rightly, %d of %zu are fitted again rightly\n", keptRight,
                kept, replacedRight, profiles.size() - kept);
}

// Teaches, for each entry, a regression from the wide descriptor at a point to that point's error,
// and then the range of energies that good points show. The entries do not depend on one another
// and are handled in parallel, each writing only its own model.
void CoarseTrainer::TrainConfidences() {
    const std::vector<CropSample*> samples = Select(true, true, false, false);
    const corpus::Random random(seed_ ^ 0xc0f);
    // The two entries after the landmarks stand for the centres of the lids, left and then right;
    // the helpers below work them out from four points of the eye.
    constexpr int kEntries = kFacePointCount + 2;
    const auto pointOf = [](const CropSample& sample, const Shape& points, int entry, bool truth) {
        const Shape& source = truth ? sample.truth : points;
        if (entry < kFacePointCount) return source[entry];
        const int eye = entry == kFacePointCount ? kLeftEye.first : kRightEye.first;
        return MeanOf(std::array{source[eye + 1], source[eye + 2], source[eye + 4], source[eye + 5]});
    };
    const auto knows = [](const CropSample& sample, int entry) {
        if (entry < kFacePointCount) return sample.known[entry];
        const int eye = entry == kFacePointCount ? kLeftEye.first : kRightEye.first;
        return sample.known[eye + 1] && sample.known[eye + 2] && sample.known[eye + 4] && sample.known[eye + 5];
    };
    const auto binningOf = [&](int entry) {
        return entry < kFacePointCount ? model_.coarse.binning[entry] : Binning::kOctants;
    };
    corpus::ParallelFor(kEntries, [&](size_t index) {
        const int entry = static_cast<int>(index);
        corpus::Random noise = random.Stream(index);
        Ridge ridge(kWideDescriptorSize, 2);
        struct Probe {
            const CropSample* sample;
            Point point;
        };
        std::vector<Probe> probes;
        for (const CropSample* sample : samples) {
            if (!knows(*sample, entry)) continue;
            // Only the regressed points have a fit of their own here; the entries beyond them
            // start from the label instead.
            const Point fitted = entry < kRegressedCount ? pointOf(*sample, sample->points, entry, false)
                                                         : pointOf(*sample, sample->truth, entry, true);
            for (int copy = 0; copy < 2; ++copy) {
                // Copy 0 has a spread of 0 and stays on the fitted point. Copy 1 is thrown off
                // with a spread of half a pixel to three pixels, so that the regression sees
                // larger errors too.
                const float spread = copy == 0 ? 0 : noise.Uniform(0.5f, 3.0f) * 1024;
                probes.push_back({sample, fitted + Point{static_cast<int32_t>(noise.Normal(spread)),
                                                         static_cast<int32_t>(noise.Normal(spread))}});
            }
        }
        for (size_t p = 0; p < probes.size(); ++p) {
            const Probe& probe = probes[p];
            // Measured from the true place to the probe, the opposite sign to the moves that the
            // steps learn.
            const Point error = probe.point - pointOf(*probe.sample, probe.sample->truth, entry, true);
            // Cut at 6 pixels along each axis, so that a few far points do not rule the fit.
            const std::array<float, 2> targets = {std::clamp<float>(error.x, -6144, 6144),
                                                  std::clamp<float>(error.y, -6144, 6144)};
            // Probes were added in pairs, so the remainder is the number of the copy.
            ridge.Add(KeyOf(*probe.sample, static_cast<uint32_t>(p % 2)),
                      DescribeWide(probe.sample->view(), probe.point, binningOf(entry)), targets);
        }
        PointConfidenceModel& model = model_.coarse.confidence[entry];
        if (ridge.size() == 0) return;
        const Eigen::MatrixXd solution = ridge.Solve(kStrengths).all;
        for (int row = 0; row < 2; ++row) {
            for (int j = 0; j <= kWideDescriptorSize; ++j) {
                // The weights are stored in 1/1024 and the bias, in the last column, as it is.
                // Values beyond int16_t are held at its limits.
                const double scale = j < kWideDescriptorSize ? 1024 : 1;
                model.rows[row][j] = static_cast<int16_t>(
                    std::clamp<double>(std::round(solution(j, row) * scale), INT16_MIN, INT16_MAX));
            }
        }
        // Good points start the scale; the energy at which most of them would still rate 85 ends it.
        std::vector<double> good;
        for (const Probe& probe : probes) {
            const Point error = probe.point - pointOf(*probe.sample, probe.sample->truth, entry, true);
            // Good means less than one pixel from the label, whether the probe was thrown off or
            // not.
            if (std::hypot(error.x, error.y) < 1024) {
                good.push_back(static_cast<double>(
                    PointEnergy(DescribeWide(probe.sample->view(), probe.point, binningOf(entry)), model)));
            }
        }
        // From so few points the percentiles would mean little; the entry then keeps its new rows
        // and the range of energies it had.
        if (good.size() < 10) return;
        std::ranges::sort(good);
        const double lower = good[good.size() / 10], typical = good[good.size() * 3 / 4];
        model.lowerEnergy = static_cast<uint32_t>(std::max(lower, 1.0));
        // Puts the upper quartile at 15 % of the range: with 100 at the lower end and a typical
        // energy of 400, the top is 100 + 300 / 0.15 = 2100. The second term keeps the range at
        // least 64 wide when good points hardly differ.
        model.upperEnergy = static_cast<uint32_t>(std::max(lower + (typical - lower) / 0.15, lower + 64));
    });
    // Rate the fits as the library will, for the later steps.
    ForEach(samples, [&](CropSample& sample) {
        Fit fit(sample);
        FfdPointConfidences(sample.view(), sample.points, kRegressed, model_.coarse, fit.work);
    });
}

void CoarseTrainer::TrainRegions() {
    const std::vector<CropSample*> samples = Select(true, true, false, false);
    RegionModel& regions = model_.coarse.regions;
    // The tables are learnt in the order of the pass, on points that move as it moves them; the pass itself then
    // runs from where they stood.
    std::vector<Shape> entering;
    // The groups below move the samples while they are taught, so their present points are saved
    // in order to run the whole pass from the same start afterwards.
    for (const CropSample* sample : samples) entering.push_back(sample->points);
    // The order matters: the brows alone are taught on points that the joint brow and eye groups
    // have already moved.
    TrainGroup<12>(model_, samples, {zel::kLeftBrow, kLeftEye}, regions.browAndEye[0], "brow and eye 1", true);
    TrainGroup<12>(model_, samples, {zel::kRightBrow, kRightEye}, regions.browAndEye[1], "brow and eye 2", true);
    TrainGroup<6>(model_, samples, {zel::kLeftBrow}, regions.brows[0], "brow 1", true);
    TrainGroup<6>(model_, samples, {zel::kRightBrow}, regions.brows[1], "brow 2", true);
    Report("brow and eye groups");
    // The derived points and the eye rings follow from landmarks that the groups have just moved,
    // so they are worked out again before the templates are placed.
    ForEach(samples, [&](CropSample& sample) {
        DerivePoints(sample.points);
        DeriveEyeRings(sample.points);
    });

    const auto trainTemplate = [&]<int kPoints>(LandmarkRun region, const std::vector<TemplatePoint>& layout,
                                                RegionTemplate<kPoints>& regionTemplate,
                                                const std::array<int, 3>& shifts, const char* name) {
        // Only samples that know the whole layout take part, so the mean of the template and the
        // errors printed below cover the same set.
        std::vector<CropSample*> known;
        for (CropSample* sample : samples) {
            if (KnowsTemplate(*sample, layout)) known.push_back(sample);
        }
        TrainTemplatePoints(model_, known, region, layout, regionTemplate);
        // Reads the template's points and centre, so it may be called only after
        // TrainTemplatePoints has filled them in.
        const auto place = [&](const CropSample& sample) {
            return PlaceTemplate(regionTemplate.points, regionTemplate.centre, sample.points, region, model_.start);
        };
        // The first step always starts from the placed template; the second does so in the normal pass too.
        std::vector<RegionRun> placed = StartRuns(known, layout, place);
        // `placed` is left untouched for two later uses: as a second start for the second step and
        // as the error before any step.
        std::vector<RegionRun> stepped = placed;
        TrainRegionStep<kPoints>(model_, stepped, regionTemplate.steps[0], shifts[0], name);
        std::vector<RegionRun> both = stepped;
        both.insert(both.end(), placed.begin(), placed.end());
        // The second half repeats the samples of the first. Marking it gives its examples keys of
        // their own, while both still fall to the same fold when they are moved.
        for (size_t i = stepped.size(); i < both.size(); ++i) both[i].copy = 1;
        TrainRegionStep<kPoints>(model_, both, regionTemplate.steps[1], shifts[1], name);
        TrainRegionStep<kPoints>(model_, both, regionTemplate.steps[2], shifts[2], name);
        double before = 0, after = 0;
        // Walks over the first half of `both` only: those runs went through all three steps and
        // stand in the same order as `placed`.
        for (size_t i = 0; i < placed.size(); ++i) {
            for (int k = 0; k < kPoints; ++k) {
                before += std::hypot(placed[i].points[k].x - placed[i].truth[k].x,
                                     placed[i].points[k].y - placed[i].truth[k].y);
                after += std::hypot(both[i].points[k].x - both[i].truth[k].x, both[i].points[k].y - both[i].truth[k].y);
            }
        }
        std::printf("  %s template: %.2f -> %.2f px\n", name, before / 1024 / kPoints / placed.size(),
                    after / 1024 / kPoints / placed.size());
    };
    // The templates move copies of the points and leave the samples alone, so all four start from
    // what the groups left.
    trainTemplate(kLeftEye, EyeTemplate(0), regions.eyes[0], kEyeTemplateShifts[0], "eye 1");
    trainTemplate(kRightEye, EyeTemplate(1), regions.eyes[1], kEyeTemplateShifts[1], "eye 2");
    trainTemplate(kNose, NoseTemplate(), regions.nose, kNoseTemplateShifts, "nose");
    trainTemplate(kMouth, MouthTemplate(), regions.mouth, kMouthTemplateShifts, "mouth");
    // The result is not adopted, since the samples are put back to their saved points right below.
    TrainGroup<kOutline.count>(model_, samples, {kOutline}, regions.outline, "outline", false);

    // How much of the pass's change the closing shape model makes alone.
    for (size_t i = 0; i < samples.size(); ++i) {
        // Applies only the closing shape model to the saved points, so its error can be set
        // against that of the full pass.
        samples[i]->points = entering[i];
        ConstrainFace(samples[i]->points, model_.coarse.wideShape);
    }
    Report("wide shape alone");
    // Undoes that trial, so that the pass with all the new tables starts from the same points as
    // the training did. What it leaves are the samples' final points here.
    for (size_t i = 0; i < samples.size(); ++i) samples[i]->points = entering[i];
    ForEach(samples, [&](CropSample& sample) {
        Fit fit(sample);
        FfdRefineRegions(fit.Of(model_, sample));
    });
    Report("second pass");
}

}  // namespace lmtrain
