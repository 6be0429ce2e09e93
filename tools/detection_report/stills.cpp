#include "stills.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "photo/engine.h"

namespace report {
namespace {

constexpr size_t kPicturesPerFace = 3;
constexpr size_t kFacesPerRoll = 300;
constexpr int kRollStep = 15;

// A still's eye box is drawn in from the square about the eye: this many times smaller, and set in by these shares of
// its new side.
constexpr float kStillShrink = 1.369f;
constexpr corpus::PointF kStillInsets[] = {{0.223f, 0.283f}, {0.158f, 0.287f}};

photo::Engine MakeEngine() {
    return {kFrameWidth, kFrameHeight, ZEL_IMG_NV21, ZEL_FLAG_STILL | ZEL_FLAG_DETECT_ONLY};
}

size_t YawClass(const corpus::Face& face) {
    return std::abs(face.yaw) < 20 ? 0 : std::abs(face.yaw) <= 55 ? 1 : 2;
}

struct Outcome {
    bool found = false;
    int falseFaces = 0;
    std::array<float, 2> eyeErrors{};
    std::array<float, 2> eyeBoxErrors{};
    std::array<corpus::PointF, 2> eyeOffsets{};  // Right and down, in percent of the eye distance.
    size_t third = 0;                            // Of the frame's width, from the left, in which the face lies.
};

void MeasureEyes(const StagedFace& staged, const ZelFace& face, Outcome& outcome) {
    const auto [left, right] = staged.eyes;
    const float eyeDistance = std::hypot(right.x - left.x, right.y - left.y);
    for (size_t i = 0; i < staged.eyes.size(); ++i) {
        const ZelRect& box = face.eyes[i];
        const auto side = static_cast<float>(box.width);
        const auto errorAt = [&](float offsetX, float offsetY) {
            return 100 * std::hypot(box.x + offsetX - staged.eyes[i].x, box.y + offsetY - staged.eyes[i].y) /
                   eyeDistance;
        };
        const float half = std::ceil(side * kStillShrink / 2);
        const corpus::PointF centre{half - std::trunc(side * kStillInsets[i].x),
                                    half - std::trunc(side * kStillInsets[i].y)};
        outcome.eyeErrors[i] = errorAt(centre.x, centre.y);
        outcome.eyeOffsets[i] = {100 * (box.x + centre.x - staged.eyes[i].x) / eyeDistance,
                                 100 * (box.y + centre.y - staged.eyes[i].y) / eyeDistance};
        outcome.eyeBoxErrors[i] = errorAt(side / 2, side / 2);
    }
}

Outcome Try(const Material& material, size_t faceIndex, uint32_t seed, int turn, photo::Engine& engine) {
    const corpus::Face& face = material.faces[faceIndex];
    std::mt19937 random(seed);
    Placement placement = RandomPlacement(random);
    placement.turn = static_cast<float>(turn);
    const StagedFace staged =
        Stage(face, photo::Load(face.file), material.frames[random() % material.frames.size()], placement);

    const std::vector<ZelFace> faces = engine.Detect(photo::Frame(staged.picture));
    const ZelFace* found = staged.FindAmong(faces);
    Outcome outcome{found != nullptr, static_cast<int>(faces.size()) - (found ? 1 : 0)};
    outcome.third = std::clamp(static_cast<size_t>(3 * staged.window.centre.x / kFrameWidth), size_t{0}, size_t{2});
    if (found) MeasureEyes(staged, *found, outcome);
    if (turn == 0 && (!found || outcome.falseFaces > 0)) {
        const std::string kind = found ? "beside-" : "missed-yaw" + std::to_string(YawClass(face)) + "-";
        material.KeepFailure(kind + std::to_string(seed), staged.picture, faces);
    }
    return outcome;
}

double Median(std::vector<float> values) {
    if (values.empty()) return NAN;
    const auto middle = values.begin() + std::ssize(values) / 2;
    std::ranges::nth_element(values, middle);
    return *middle;
}

}  // namespace

UprightFigures MeasureUpright(const Material& material) {
    const std::vector<Outcome> outcomes =
        MapInParallel(material.faces.size() * kPicturesPerFace, MakeEngine, [&](size_t i, photo::Engine& engine) {
            return Try(material, i / kPicturesPerFace, static_cast<uint32_t>(i), 0, engine);
        });

    UprightFigures figures;
    std::vector<float> eyeErrors;
    std::vector<float> eyeBoxErrors;
    std::array<std::array<std::vector<float>, 2>, 2> eyeOffsets;  // By eye, then x and y.
    std::array<std::vector<float>, 3> eyeOffsetsXByThird;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const corpus::Face& face = material.faces[i / kPicturesPerFace];
        const Outcome& outcome = outcomes[i];
        figures.byYaw[YawClass(face)].Add(outcome.found);
        if (face.HasMargin()) figures.byYawWithMargin[YawClass(face)].Add(outcome.found);
        figures.falseFacesBeside += outcome.falseFaces / static_cast<double>(outcomes.size());
        if (YawClass(face) != 0) continue;
        if (!face.group.empty()) figures.frontalByGroup[face.group].Add(outcome.found);
        if (!outcome.found) continue;
        std::ranges::copy(outcome.eyeErrors, std::back_inserter(eyeErrors));
        std::ranges::copy(outcome.eyeBoxErrors, std::back_inserter(eyeBoxErrors));
        for (size_t eye = 0; eye < outcome.eyeOffsets.size(); ++eye) {
            eyeOffsets[eye][0].push_back(outcome.eyeOffsets[eye].x);
            eyeOffsets[eye][1].push_back(outcome.eyeOffsets[eye].y);
            eyeOffsetsXByThird[outcome.third].push_back(outcome.eyeOffsets[eye].x);
        }
    }
    figures.eyeError = Median(std::move(eyeErrors));
    figures.eyeBoxError = Median(std::move(eyeBoxErrors));
    for (size_t eye = 0; eye < eyeOffsets.size(); ++eye) {
        figures.eyeBias[eye] = {static_cast<float>(Median(eyeOffsets[eye][0])),
                                static_cast<float>(Median(eyeOffsets[eye][1]))};
    }
    std::vector<float> unbiasedErrors;
    for (size_t eye = 0; eye < eyeOffsets.size(); ++eye) {
        for (size_t i = 0; i < eyeOffsets[eye][0].size(); ++i) {
            unbiasedErrors.push_back(std::hypot(eyeOffsets[eye][0][i] - figures.eyeBias[eye].x,
                                                eyeOffsets[eye][1][i] - figures.eyeBias[eye].y));
        }
    }
    figures.eyeErrorWithoutBias = Median(std::move(unbiasedErrors));
    for (size_t third = 0; third < eyeOffsetsXByThird.size(); ++third) {
        figures.eyeBiasXByThird[third] = Median(std::move(eyeOffsetsXByThird[third]));
    }
    return figures;
}

std::map<int, Share> MeasureRolls(const Material& material) {
    std::vector<size_t> frontal;
    for (size_t i = 0; i < material.faces.size(); ++i) {
        if (YawClass(material.faces[i]) == 0) frontal.push_back(i);
    }
    const size_t faceCount = std::min(kFacesPerRoll, frontal.size());
    const auto turnOf = [&](size_t i) { return 180 - kRollStep * static_cast<int>(i / faceCount); };
    const std::vector<Outcome> outcomes =
        MapInParallel(faceCount * (360 / kRollStep), MakeEngine, [&](size_t i, photo::Engine& engine) {
            const size_t faceIndex = frontal[i % faceCount * frontal.size() / faceCount];
            return Try(material, faceIndex, static_cast<uint32_t>(faceIndex * kPicturesPerFace), turnOf(i), engine);
        });

    std::map<int, Share> byTurn;
    for (size_t i = 0; i < outcomes.size(); ++i) byTurn[turnOf(i)].Add(outcomes[i].found);
    return byTurn;
}

double MeasureFalseFaces(const Material& material) {
    const std::vector<size_t> counts = MapInParallel(
        material.backgrounds.size() * kOrientationCount, MakeEngine, [&](size_t i, photo::Engine& engine) {
            const photo::Picture picture =
                CoverFrame(material.backgrounds[i / kOrientationCount], static_cast<int>(i % kOrientationCount));
            const std::vector<ZelFace> faces = engine.Detect(photo::Frame(picture));
            if (!faces.empty()) material.KeepFailure("false-" + std::to_string(i), picture, faces);
            return faces.size();
        });
    return std::accumulate(counts.begin(), counts.end(), 0.0) / static_cast<double>(counts.size());
}

}  // namespace report
