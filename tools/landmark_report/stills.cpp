/*
 * Stages each labelled face several times, fits it through the engine and, unless it is seen from
 * the side, level by level through the library, and gathers the errors into figures by yaw. Try
 * turns one staged picture into an Outcome and touches no figures, so the pictures can be worked
 * on in parallel; MeasureStills then adds up the outcomes in a plain loop. Every random choice
 * comes from a seed made of the face and picture numbers, so the figures do not depend on which
 * thread took which picture.
 */
#include "stills.h"

#include <cmath>
#include <random>

#include "common/face_points.h"
#include "common/image.h"
#include "corpus/map_in_parallel.h"
#include "photo/engine.h"
#include "point_error.h"

namespace report {
namespace {

constexpr size_t kPicturesPerFace = 3;
constexpr double kPoorFit = 10;  // Percent of the eye distance.

struct Fitters {
    photo::Engine engine{corpus::kFrameWidth, corpus::kFrameHeight, ZEL_IMG_NV21,
                         ZEL_FLAG_STILL | ZEL_FLAG_DETECT_ONLY};
    LevelFitter levels;
};

// Try returns as soon as a step fails, and the fields after it keep their defaults. Check `found`
// and `fitted` before the rest: `agrees` is also false when nothing was compared.
struct Outcome {
    bool found = false;
    bool fitted = false;
    std::optional<double> inner;
    std::optional<double> outline;
    std::optional<double> farJaw;
    std::optional<double> profile;  // Of a face seen from the side.
    std::array<std::optional<double>, kLevelCount> levelInner;
    std::array<bool, kLevelCount> moved{};  // Whether the level changed the points of the one before.
    bool agrees = false;
};

// The faces of the figures: those with points.
std::vector<size_t> Measured(const std::vector<corpus::Face>& faces) {
    // Indices rather than faces, because the seeds are made from a face's place in the full list.
    std::vector<size_t> indices;
    for (size_t i = 0; i < faces.size(); ++i) {
        if (!faces[i].points.empty()) indices.push_back(i);
    }
    return indices;
}

// Compares exactly, without tolerance. Neither list may be shorter than `count`.
bool Same(const std::vector<corpus::PointF>& a, const std::vector<corpus::PointF>& b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    }
    return true;
}

// The engine puts a frame's points on its chroma grid.
std::vector<corpus::PointF> OnChromaGrid(std::vector<corpus::PointF> points) {
    for (corpus::PointF& point : points) {
        // The casts drop the fraction before the point is aligned: 101.7 becomes 101.
        const zel::Point snapped = zel::AlignToChroma(
            zel::Point{static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)}, ZelImageFormat{ZEL_IMG_NV21});
        point = {static_cast<float>(snapped.x), static_cast<float>(snapped.y)};
    }
    return points;
}

// The half of the jaw, chin left out, that lies nearer the middle of the inner points: the side that the head turns
// away from the camera.
PointRange FarJaw(const Truth& truth) {
    const std::vector<corpus::PointF>& points = truth.points();
    float middle = 0;
    for (int i = kInnerPoints.first; i <= kInnerPoints.last; ++i) middle += points[i].x;
    middle /= kInnerPoints.last - kInnerPoints.first + 1;
    // Sums are compared, not means, so both halves need the same number of points. The half with
    // the smaller sum is the far one; a tie goes to the left.
    const auto spread = [&](int first, int last) {
        float sum = 0;
        for (int i = first; i <= last; ++i) sum += std::abs(points[i].x - middle);
        return sum;
    };
    const PointRange right{zel::kRightTemple, zel::kChinRight}, left{zel::kChinLeft, zel::kLeftTemple};
    return spread(right.first, right.last) < spread(left.first, left.last) ? right : left;
}

void MeasureLevels(const Truth& truth, const std::array<FittedPoints, kLevelCount>& fits,
                   const std::vector<corpus::PointF>& engine, Outcome& outcome) {
    for (int i = 0; i < kLevelCount; ++i) {
        // Later levels then stay without an error, by which AddLevels knows to leave the whole
        // face out, and `agrees` stays false.
        if (!fits[i]) return;
        outcome.levelInner[i] = truth.ErrorOf(*fits[i], kInnerPoints);
        // Identical points mean that the added stage did not change this face.
        if (i > 0) outcome.moved[i] = !Same(*fits[i], *fits[i - 1], fits[i]->size());
    }
    // The engine gives fewer points than the library, so its count sets how many are compared.
    outcome.agrees = Same(OnChromaGrid(*fits.back()), engine, engine.size());
}

Outcome Try(const Material& material, const corpus::Face& face, uint32_t seed, Fitters& fitters) {
    // The placement is drawn first and the background second from the same generator; changing
    // that order changes every picture and so the figures.
    std::mt19937 random(seed);
    const corpus::Placement placement = corpus::RandomPlacement(random);
    const photo::Picture photograph = photo::Load(face.file);
    const corpus::StagedFace staged =
        corpus::Stage(face, photograph, material.frames[random() % material.frames.size()], placement);
    // Dereferenced below without a check, which holds because Measured passes on only faces with
    // points.
    const std::optional<Truth> truth = Truth::Of(face, photograph, staged);

    const photo::Frame frame(staged.picture);
    const std::vector<ZelFace> faces = fitters.engine.Detect(frame);
    const ZelFace* found = staged.FindAmong(faces);
    Outcome outcome{.found = found != nullptr};
    if (!found) return outcome;
    const std::optional<std::vector<corpus::PointF>> points = PointsOf(*found);
    outcome.fitted = points.has_value();
    if (!points) return outcome;
    // A profile gets its one figure on its own scale and skips the levels.
    if (YawClassOf(face) == YawClass::kProfile) {
        outcome.profile = truth->ProfileErrorOf(*points, kInnerPoints);
        return outcome;
    }
    outcome.inner = truth->ErrorOf(*points, kInnerPoints);
    outcome.outline = truth->ErrorOf(*points, kOutlinePoints);
    outcome.farJaw = truth->ErrorOf(*points, FarJaw(*truth));
    MeasureLevels(*truth, fitters.levels.Fit(frame, *found), *points, outcome);
    return outcome;
}

void AddLevels(const Outcome& outcome, LevelFigures& figures) {
    // Only faces with an error at every level are added, so that the means of all levels cover the
    // same faces and can be compared.
    if (!std::ranges::all_of(outcome.levelInner, [](const auto& error) { return error.has_value(); })) return;
    for (int i = 0; i < kLevelCount; ++i) {
        figures.all[i].Add(outcome.levelInner[i]);
        // A level that moved nothing counts in `all` but not in `before` and `after`, where it
        // would hide the effect of the stage on the faces it does change.
        if (i == 0 || !outcome.moved[i]) continue;
        figures.before[i].Add(outcome.levelInner[i - 1]);
        figures.after[i].Add(outcome.levelInner[i]);
    }
}

}  // namespace

StillFigures MeasureStills(const Material& material) {
    const std::vector<size_t> measured = Measured(material.faces);
    // With three pictures per face, i = 14 is picture 2 of measured[4]. If that is face 5 of the
    // material, the seed is 5 * 3 + 2 = 17, which no other picture shares.
    const std::vector<Outcome> outcomes = corpus::MapInParallel(
        measured.size() * kPicturesPerFace, [] { return std::make_unique<Fitters>(); },
        [&](size_t i, std::unique_ptr<Fitters>& fitters) {
            const size_t face = measured[i / kPicturesPerFace];
            return Try(material, material.faces[face],
                       static_cast<uint32_t>(face * kPicturesPerFace + i % kPicturesPerFace), *fitters);
        });

    StillFigures figures;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const Outcome& outcome = outcomes[i];
        // The outcomes must be in the order of the indices for this to find the right face.
        const corpus::Face& face = material.faces[measured[i / kPicturesPerFace]];
        const YawClass yawClass = YawClassOf(face);
        if (yawClass == YawClass::kProfile) {
            figures.profilesFound.Add(outcome.found);
            figures.profile.Add(outcome.profile);
            continue;
        }
        // The class is used as an index, 0 for kFrontal and 1 for kTurned, so the order of the
        // enum matters.
        const auto yaw = static_cast<size_t>(yawClass);
        figures.found[yaw].Add(outcome.found);
        // Each share has its own base: `found` covers all pictures of the class, `withoutPoints`
        // those where the face was found, and the figures below those that also have points.
        if (!outcome.found) continue;
        figures.withoutPoints.Add(!outcome.fitted);
        if (!outcome.fitted) continue;
        figures.inner[yaw].Add(outcome.inner);
        OutlineByCrop& outline = figures.outlineByCrop[yaw];
        (face.HasMargin() ? outline.withMargin : outline.tightCrop).Add(outcome.outline);
        figures.farJaw[yaw].Add(outcome.farJaw);
        if (yaw == 0) {
            figures.outline.Add(outcome.outline);
            // A face with none of its inner points counted has no error and stays out of the
            // share. An error of exactly 10 is not worse.
            if (outcome.inner) figures.worseThanTenth.Add(*outcome.inner > kPoorFit);
        }
        // A face for which a level failed counts as a disagreement.
        figures.agreement.Add(outcome.agrees);
        AddLevels(outcome, figures.levels[yaw]);
    }
    return figures;
}

}  // namespace report
