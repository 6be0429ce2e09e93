#include "shapes.h"

#include <Eigen/Dense>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <numbers>
#include <numeric>
#include <optional>

#include "landmarks/cascade.h"
#include "landmarks/coarse_stage.h"
#include "landmarks/head_pose.h"
#include "landmarks/start_shape.h"
#include "landmarks/tracking.h"
#include "ridge.h"

namespace lmtrain {
namespace {

using namespace zel;
using namespace zel::landmarks;
using Complex = std::complex<double>;
using FloatShape = std::vector<Complex>;

constexpr float kProfileYaws[] = {70, -71};
constexpr int kProbeUnit = 32768;

FloatShape ToFloat(const Shape& shape, int count) {
    FloatShape points(count);
    for (int i = 0; i < count; ++i) points[i] = {shape[i].x / 1024.0, shape[i].y / 1024.0};
    return points;
}

Complex MeanOf(const FloatShape& shape) {
    return std::accumulate(shape.begin(), shape.end(), Complex{}) / static_cast<double>(shape.size());
}

// The similarity that brings `shape` nearest to `target`, applied.
FloatShape AlignTo(const FloatShape& shape, const FloatShape& target) {
    const Complex from = MeanOf(shape), to = MeanOf(target);
    Complex cross{};
    double norm = 0;
    for (size_t i = 0; i < shape.size(); ++i) {
        cross += (target[i] - to) * std::conj(shape[i] - from);
        norm += std::norm(shape[i] - from);
    }
    const Complex factor = cross / norm;
    FloatShape aligned(shape.size());
    for (size_t i = 0; i < shape.size(); ++i) aligned[i] = to + factor * (shape[i] - from);
    return aligned;
}

// Scaled and moved so that the box of its first `boxCount` points has this side and centre.
FloatShape Framed(FloatShape shape, size_t boxCount, double side, double centre) {
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (size_t i = 0; i < boxCount; ++i) {
        left = std::min(left, shape[i].real()), right = std::max(right, shape[i].real());
        top = std::min(top, shape[i].imag()), bottom = std::max(bottom, shape[i].imag());
    }
    const double factor = side / std::max(right - left, bottom - top);
    const Complex middle{(left + right) / 2, (top + bottom) / 2};
    for (Complex& point : shape) point = Complex{centre, centre} + factor * (point - middle);
    return shape;
}

// A crop turns its points about (w/2 - 1, w/2 - 1) while it brings their mean onto the set's mean: a set must have
// its mean there, or a rolled face would land beside it.
FloatShape Centred(FloatShape shape, int cropWidth) {
    const Complex offset = Complex(cropWidth / 2 - 1, cropWidth / 2 - 1) - MeanOf(shape);
    for (Complex& point : shape) point += offset;
    return shape;
}

// The mean of upright shapes by Procrustes, in the frame of a crop.
FloatShape MeanShape(const std::vector<FloatShape>& shapes, size_t boxCount, double side, double centre) {
    FloatShape mean = Framed(shapes.front(), boxCount, side, centre);
    for (int round = 0; round < 4; ++round) {
        FloatShape sum(mean.size());
        for (const FloatShape& shape : shapes) {
            const FloatShape aligned = AlignTo(shape, mean);
            for (size_t i = 0; i < sum.size(); ++i) sum[i] += aligned[i];
        }
        for (Complex& point : sum) point /= static_cast<double>(shapes.size());
        mean = Framed(sum, boxCount, side, centre);
    }
    return mean;
}

// Upright: the eyes level.
FloatShape Upright(const Scene& scene, int count) {
    FloatShape shape = ToFloat(scene.truth, count);
    const Complex eyes = MeanOf(FloatShape(shape.begin() + 18, shape.begin() + 24)) -
                         MeanOf(FloatShape(shape.begin() + 12, shape.begin() + 18));
    const Complex turn = std::conj(eyes / std::abs(eyes));
    for (Complex& point : shape) point *= turn;
    return shape;
}

// The eye centres stand in for the reduced set's two extra points, as the library places them.
FloatShape ReducedOf(const FloatShape& shape) {
    FloatShape reduced;
    for (const uint8_t index : kReducedPoints) {
        if (index == kLeftEyeCentre || index == kRightEyeCentre) {
            const int eye = index == kLeftEyeCentre ? 12 : 18;
            reduced.push_back((shape[eye + 1] + shape[eye + 2] + shape[eye + 4] + shape[eye + 5]) / 4.0);
        } else {
            reduced.push_back(shape[index]);
        }
    }
    return reduced;
}

bool AllKnown(const Scene& scene, int count) {
    return std::all_of(scene.known.begin(), scene.known.begin() + count, [](bool known) { return known; });
}

std::vector<FloatShape> UprightShapes(const std::vector<Scene>& scenes, float leastYaw, float mostYaw) {
    std::vector<FloatShape> shapes;
    for (const Scene& scene : scenes) {
        if (scene.yaw >= leastYaw && scene.yaw < mostYaw && AllKnown(scene, 24)) {
            shapes.push_back(Upright(scene, kFfdPointCount));
        }
    }
    if (shapes.empty()) throw std::runtime_error("no faces for a point set");
    return shapes;
}

template <size_t kCount>
void Store(const FloatShape& shape, std::array<Point, kCount>& set, int bits) {
    for (size_t i = 0; i < kCount; ++i) {
        set[i] = {static_cast<int32_t>(std::lround(shape[i].real() * (1 << bits))),
                  static_cast<int32_t>(std::lround(shape[i].imag() * (1 << bits)))};
    }
}

// The profile yaw formula is not invariant to where the face lies in the crop: the set is moved sideways, and if
// need be scaled, until it gives the yaw that profiles are known to have.
void CalibrateProfile(Model& model, PoseClass pose, const FloatShape& shape) {
    const int side = IsMirrored(pose);
    const float wanted = kProfileYaws[side];
    FloatShape best = shape;
    float bestYaw = 1e9f;
    double bestCost = INFINITY;
    constexpr double kMostShift = 4, kMostTurn = 24;
    const Complex centre = MeanOf(shape);
    for (double turn = -kMostTurn; turn <= kMostTurn; turn += 2) {
        const Complex rotation = std::polar(1.0, turn * std::numbers::pi / 180);
        for (double scale = 0.85; scale <= 1.31; scale += 0.05) {
            for (double shiftX = -kMostShift; shiftX <= kMostShift; shiftX += 1) {
                for (double shiftY = -kMostShift; shiftY <= kMostShift; shiftY += 1) {
                    FloatShape moved = shape;
                    for (Complex& point : moved) {
                        point = centre + Complex{shiftX, shiftY} + scale * rotation * (point - centre);
                    }
                    std::array<Point, kProfileCount> set;
                    Store(moved, set, 10);
                    model.coarse.profileSets[side] = set;
                    const auto yaw = static_cast<float>(ProfileYaw(WholeProfileShape(model.coarse, pose), pose));
                    // The smallest change that comes within two degrees.
                    const double cost = std::max(std::abs(yaw - wanted) - 2.0, 0.0) * 100 + std::abs(shiftX) +
                                        std::abs(shiftY) + 40 * std::abs(scale - 1) + std::abs(turn);
                    if (cost < bestCost) {
                        bestCost = cost;
                        bestYaw = yaw;
                        best = moved;
                    }
                }
            }
        }
    }
    Store(best, model.coarse.profileSets[side], 10);
    std::printf("  profile set %d gives a yaw of %.0f\n", side + 3, bestYaw);
}

// The placement that the library makes for a record, as an affine map from model units to Q10 pixels.
struct Probe {
    Complex origin, xAxis, yAxis;
    bool ok = false;

    Complex ToModel(Point point) const {
        const Complex offset = Complex(point.x, point.y) - origin;
        const double det = xAxis.real() * yAxis.imag() - xAxis.imag() * yAxis.real();
        return {(offset.real() * yAxis.imag() - offset.imag() * yAxis.real()) / det * kProbeUnit,
                (xAxis.real() * offset.imag() - xAxis.imag() * offset.real()) / det * kProbeUnit};
    }
};

Probe ProbePlacement(FfdFaceRecord& record, bool refit) {
    StartModel probe{};
    probe.mean[1] = {kProbeUnit, 0};
    probe.mean[2] = {0, kProbeUnit};
    record.input.yaw = record.input.pitch = 0;
    record.yaw = 0;
    if (!record.work) record.work = std::move(*zel::New<FfdWorkState>(zel::MallocAllocator()));
    if (refit) {
        FfdReinitFromFit(record, probe);
    } else {
        (void)FfdInitShape(record, probe, false);
    }
    const Shape& placed = record.work->points;
    const Complex origin(placed[0].x, placed[0].y);
    return {origin, Complex(placed[1].x, placed[1].y) - origin, Complex(placed[2].x, placed[2].y) - origin, true};
}

// The turned start shapes lie in a box that the library places by the face's rectangle: the mean of the labels,
// carried back into that box through the placement, is the shape that starts such a face where it lies.
std::optional<FloatShape> TurnedStart(const std::vector<Scene>& scenes, const Model& model, PoseClass pose) {
    constexpr int kProbe = 32 * kPixel;
    const bool profile = IsProfile(pose);
    std::vector<Complex> sum(profile ? kProfileCount : kRegressedCount);
    int count = 0;
    const auto probeModel = std::make_unique<Model>(model);
    Model& probe = *probeModel;
    for (const Scene& scene : scenes) {
        FfdFaceRecord record{.input = scene.input};
        record.yaw = scene.input.yaw;
        const View view = FfdChoosePoseClass(record, false);
        if (view != (profile ? View::kProfile : View::kSemiProfile)) continue;
        if ((profile ? ProfileClass(record.yaw) : SemiProfileClass(record.yaw)) != pose) continue;
        const int side = IsMirrored(pose);
        const Point centre = {64 * kPixel, 64 * kPixel};
        const std::array<Point, 3> units = {centre, centre + Point{kProbe, 0}, centre + Point{0, kProbe}};
        std::array<int, 3> labels = {0, 1, 2};
        if (profile) {
            for (int i = 0; i < 3; ++i)
                probe.coarse.profileSets[side][i] = units[i], labels[i] = ProfilePoints(pose)[i];
        } else {
            for (int i = 0; i < 3; ++i) probe.coarse.semiProfileSets[side][i] = units[i];
        }
        record.work = std::move(*zel::New<FfdWorkState>(zel::MallocAllocator()));
        if (profile) {
            FfdInitShapeProfile(record, probe.coarse);
        } else {
            FfdInitShapeSemiProfile(record, probe.coarse, false);
        }
        const Shape& placed = record.work->points;
        const Complex origin(placed[labels[0]].x, placed[labels[0]].y);
        const Probe map{origin, Complex(placed[labels[1]].x, placed[labels[1]].y) - origin,
                        Complex(placed[labels[2]].x, placed[labels[2]].y) - origin, true};
        for (size_t i = 0; i < sum.size(); ++i) {
            const int label = profile ? ProfilePoints(pose)[i] : static_cast<int>(i);
            const Complex unit = map.ToModel(scene.truth[label]) / static_cast<double>(kProbeUnit) * 32.0;
            sum[i] += Complex(64, 64) + unit;
        }
        ++count;
    }
    std::printf("  turned start of class %d from %d faces\n", static_cast<int>(pose), count);
    if (count < 10) return std::nullopt;
    for (Complex& point : sum) point /= static_cast<double>(count);
    return sum;
}

}  // namespace

void TrainStartModel(const std::vector<Scene>& scenes, StartModel& start) {
    std::vector<Complex> sum(kRegressedCount);
    int means = 0;
    Ridge bends(2, 2 * kRegressedCount);
    for (const Scene& scene : scenes) {
        const bool hasEyes =
            scene.input.eye1.x != 0 && scene.input.eye1.y != 0 && scene.input.eye2.x != 0 && scene.input.eye2.y != 0;
        if (!AllKnown(scene, kRegressedCount) || std::abs(scene.yaw) >= 25) continue;
        if (hasEyes && scene.detected && std::abs(scene.yaw) < 10 && std::abs(scene.pitch) < 10) {
            FfdFaceRecord record{.input = scene.input};
            const Probe probe = ProbePlacement(record, false);
            for (int i = 0; i < kRegressedCount; ++i) sum[i] += probe.ToModel(scene.truth[i]);
            ++means;
        }
        // The bends: from the eyes and mouth of a good fit, as a still picture is fitted again.
        FfdFaceRecord refit{.input = scene.input};
        refit.work = std::move(*zel::New<FfdWorkState>(zel::MallocAllocator()));
        refit.work->points = scene.truth;
        std::fill(refit.work->confidences.begin(), refit.work->confidences.end(), 90);
        const Probe probe = ProbePlacement(refit, true);
        std::array<float, 2 * kRegressedCount> targets;
        for (int i = 0; i < kRegressedCount; ++i) {
            const Complex model = probe.ToModel(scene.truth[i]);
            targets[i] = static_cast<float>(model.real());
            targets[kRegressedCount + i] = static_cast<float>(model.imag());
        }
        const std::array<float, 2> angles = {std::clamp(scene.yaw, -20.0f, 20.0f) / 10,
                                             -std::clamp(scene.pitch, -20.0f, 20.0f) / 10};
        bends.Add(bends.size(), std::span<const float>(angles), targets);
    }
    if (means == 0) throw std::runtime_error("no frontal faces with eyes for the start shape");
    const Eigen::MatrixXd solution = bends.Solve(1e-6);
    for (int i = 0; i < kRegressedCount; ++i) {
        const Complex mean = sum[i] / static_cast<double>(means);
        start.mean[i] = {static_cast<int32_t>(std::lround(mean.real())),
                         static_cast<int32_t>(std::lround(mean.imag()))};
        start.yawBasis[i] = {static_cast<int32_t>(std::lround(solution(0, i))),
                             static_cast<int32_t>(std::lround(solution(0, kRegressedCount + i)))};
        start.pitchBasis[i] = {static_cast<int32_t>(std::lround(solution(1, i))),
                               static_cast<int32_t>(std::lround(solution(1, kRegressedCount + i)))};
    }
    // The placement takes the mean shape's eye distance to be kEyeDistance; the shape is scaled to match it.
    const auto eyeDistance = [&] {
        return zel::landmarks::Distance(zel::landmarks::MeanOf(kLeftEye.In(start.mean)),
                                        zel::landmarks::MeanOf(kRightEye.In(start.mean)));
    };
    const auto eyesToMouth = [&] {
        const Point left = zel::landmarks::MeanOf(kLeftEye.In(start.mean));
        const Point right = zel::landmarks::MeanOf(kRightEye.In(start.mean));
        const Point middle = {(left.x + right.x) / 2, (left.y + right.y) / 2};
        return zel::landmarks::Distance(middle, zel::landmarks::MeanOf(kOuterLips.In(start.mean)));
    };
    const int32_t measured = eyeDistance(), measuredDrop = eyesToMouth();
    // Its height is scaled apart, to the eyes-to-mouth distance that the placement assumes as well.
    const double acrossToContract = static_cast<double>(StartModel::kEyeDistance) / measured;
    const double downToContract = static_cast<double>(StartModel::kEyesToMouth) / measuredDrop;
    for (PointSet* set : {&start.mean, &start.yawBasis, &start.pitchBasis}) {
        for (Point& point : *set) {
            point = {static_cast<int32_t>(std::lround(point.x * acrossToContract)),
                     static_cast<int32_t>(std::lround(point.y * downToContract))};
        }
    }
    // The placement puts the model's origin halfway from the eyes to the mouth, below the middle of the eyes.
    {
        const Point left = zel::landmarks::MeanOf(kLeftEye.In(start.mean));
        const Point right = zel::landmarks::MeanOf(kRightEye.In(start.mean));
        const Point offset =
            Point{0, -StartModel::kEyesToMouth / 2} - Point{(left.x + right.x) / 2, (left.y + right.y) / 2};
        for (Point& point : start.mean) point = point + offset;
    }
    // The bends learnt from the labels' angles are scaled so that the library's own pose estimate of a bent shape
    // reads the angle it was bent by.
    for (const bool ofYaw : {true, false}) {
        PointSet& basis = ofYaw ? start.yawBasis : start.pitchBasis;
        const PointSet learnt = basis;
        double bestScale = 1, bestError = INFINITY;
        for (double scale = 0.2; scale <= 3.0; scale += 0.02) {
            for (int i = 0; i < kRegressedCount; ++i) {
                basis[i] = {static_cast<int32_t>(std::lround(learnt[i].x * scale)),
                            static_cast<int32_t>(std::lround(learnt[i].y * scale))};
            }
            double error = 0;  // The worse of the two sides.
            for (const int32_t degrees : {-20, 20}) {
                FfdFaceRecord record{.input = {.eye1 = {280, 200}, .eye2 = {360, 200}}};
                (ofYaw ? record.input.yaw : record.input.pitch) = degrees;
                record.yaw = record.input.yaw;
                record.work = std::move(*zel::New<FfdWorkState>(zel::MallocAllocator()));
                (void)FfdInitShape(record, start, false);
                FfdEstimatePose(*record.work, {640, 480});
                error = std::max<double>(error, std::abs((ofYaw ? record.work->yaw : record.work->pitch) - degrees));
            }
            if (error < bestError) bestError = error, bestScale = scale;
        }
        for (int i = 0; i < kRegressedCount; ++i) {
            basis[i] = {static_cast<int32_t>(std::lround(learnt[i].x * bestScale)),
                        static_cast<int32_t>(std::lround(learnt[i].y * bestScale))};
        }
        std::printf("  %s bend scaled by %.2f to read its own angle\n", ofYaw ? "yaw" : "pitch", bestScale);
    }
    std::printf("  start shape from %d faces: eye distance %d and eyes to mouth %d units, scaled to %d and %d\n", means,
                measured, measuredDrop, eyeDistance(), eyesToMouth());
}

void TrainPointSets(const std::vector<Scene>& scenes, Model& model) {
    constexpr double kCoarseSide = 64, kCoarseCentre = 63.5;
    // The frontal sets have the start shape's own proportions, so that a start is aligned to them without a strain.
    FloatShape startShape;
    for (const Point point : model.start.mean) startShape.push_back({point.x / 1024.0, point.y / 1024.0});
    const FloatShape frontal = Centred(Framed(startShape, kRegressedCount, kCoarseSide, kCoarseCentre), 128);
    Store(frontal, model.coarse.frontalSet, 16);
    const FloatShape reduced = Centred(Framed(ReducedOf(frontal), kReducedCount, kCoarseSide, kCoarseCentre), 128);
    Store(reduced, model.coarse.reducedSet, 16);
    Store(Centred(Framed(frontal, kRegressedCount, 128, 95.5), 192), model.medium.set, 16);
    Store(Centred(Framed(frontal, kRegressedCount, 256, 159.5), 320), model.fine.set, 16);

    const FloatShape left = MeanShape(UprightShapes(scenes, 20, 55), kRegressedCount, kCoarseSide, kCoarseCentre);
    const FloatShape right = MeanShape(UprightShapes(scenes, -55, -20), kRegressedCount, kCoarseSide, kCoarseCentre);
    // The turned sets stay where the labels put them in the box of the start, so that a start lies on its face.
    Store(TurnedStart(scenes, model, PoseClass::kSemiProfileLeft).value_or(left), model.coarse.semiProfileSets[0], 10);
    Store(TurnedStart(scenes, model, PoseClass::kSemiProfileRight).value_or(right), model.coarse.semiProfileSets[1],
          10);
    // The mirror image of the left set, numbered as the left set is; it lies where the right set's partners lie.
    const auto asFloat = [](const PointSet& set) {
        FloatShape shape;
        for (const Point point : set) shape.push_back({point.x / 1024.0, point.y / 1024.0});
        return shape;
    };
    const FloatShape leftSet = asFloat(model.coarse.semiProfileSets[0]),
                     rightSet = asFloat(model.coarse.semiProfileSets[1]);
    double across = 0;
    for (const auto [first, second] : kMirrorPairs) {
        across += rightSet[second].real() - kRelabelOffset / 1024.0 + leftSet[first].real();
        across += rightSet[first].real() - kRelabelOffset / 1024.0 + leftSet[second].real();
    }
    across /= 2.0 * kMirrorPairs.size();
    FloatShape mirrored = leftSet;
    for (Complex& point : mirrored) point = {across - point.real(), point.imag()};
    Store(mirrored, model.coarse.mirroredSemiProfileStart, 10);

    for (const PoseClass pose : {PoseClass::kProfileLeft, PoseClass::kProfileRight}) {
        const bool isLeft = pose == PoseClass::kProfileLeft;
        if (const std::optional<FloatShape> start = TurnedStart(scenes, model, pose)) {
            CalibrateProfile(model, pose, Centred(*start, 128));
            continue;
        }
        std::vector<FloatShape> shapes;
        for (const Scene& scene : scenes) {
            if (isLeft ? scene.yaw >= 55 : scene.yaw <= -55) shapes.push_back(ToFloat(scene.truth, kFfdPointCount));
        }
        if (shapes.empty()) throw std::runtime_error("no profiles");
        // Profiles are levelled by the line from the visible eye to the mouth, not by the eyes.
        for (FloatShape& shape : shapes) {
            const int eye = isLeft ? 18 : 12;
            const Complex down = MeanOf(FloatShape(shape.begin() + 32, shape.begin() + 44)) -
                                 MeanOf(FloatShape(shape.begin() + eye, shape.begin() + eye + 6));
            const Complex turn = Complex(0, 1) * std::conj(down / std::abs(down));
            for (Complex& point : shape) point *= turn;
        }
        const FloatShape mean = MeanShape(shapes, kRegressedCount, kCoarseSide, kCoarseCentre);
        FloatShape visible;
        for (const uint8_t index : ProfilePoints(pose)) visible.push_back(mean[index]);
        CalibrateProfile(model, pose, Centred(visible, 128));
    }
}

void TrainShapeModel(const std::vector<const CropSample*>& samples, std::span<const int> points,
                     std::span<int32_t> vectors, std::span<int32_t> bounds) {
    const auto n = static_cast<int>(points.size());
    const int modes = static_cast<int>(vectors.size()) / (2 * n) - 1;
    std::vector<Eigen::VectorXd> shapes;
    std::vector<double> weights;
    // Most turned faces have points outside their photograph; their fitted places stand in for those labels, so
    // that the model knows turned faces as well as frontal ones.
    for (const CropSample* sample : samples) {
        const auto knownCount = std::ranges::count_if(points, [&](int p) { return sample->known[p]; });
        if (knownCount < n * 3 / 4) continue;
        Eigen::VectorXd shape(2 * n);
        for (int i = 0; i < n; ++i) {
            const Point point = sample->known[points[i]] ? sample->truth[points[i]] : sample->points[points[i]];
            shape[i] = point.x / 1024.0;
            shape[n + i] = point.y / 1024.0;
        }
        shapes.push_back(shape);
        // Turned faces are fewer, and the model must know them as well as the frontal ones.
        weights.push_back(std::abs(sample->yaw) >= 20 ? 3 : 1);
    }
    if (shapes.size() < 10) throw std::runtime_error("too few shapes for a shape model");
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    Eigen::VectorXd mean = Eigen::VectorXd::Zero(2 * n);
    for (size_t i = 0; i < shapes.size(); ++i) mean += weights[i] * shapes[i];
    mean /= total;
    Eigen::MatrixXd covariance = Eigen::MatrixXd::Zero(2 * n, 2 * n);
    for (size_t i = 0; i < shapes.size(); ++i) {
        covariance += weights[i] * (shapes[i] - mean) * (shapes[i] - mean).transpose();
    }
    covariance /= total;
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(covariance);
    for (int i = 0; i < 2 * n; ++i) vectors[i] = static_cast<int32_t>(std::lround(mean[i] * 65536));
    for (int mode = 0; mode < modes; ++mode) {
        const int column = 2 * n - 1 - mode;  // The eigenvalues rise.
        const Eigen::VectorXd vector = solver.eigenvectors().col(column);
        for (int i = 0; i < 2 * n; ++i) {
            vectors[2 * n * (1 + mode) + i] = static_cast<int32_t>(std::lround(vector[i] * 65536));
        }
        if (!bounds.empty()) {
            const double deviation = std::sqrt(std::max(solver.eigenvalues()[column], 0.0));
            bounds[mode] = static_cast<int32_t>(std::lround(3 * deviation * 65536));
        }
    }
}

}  // namespace lmtrain
