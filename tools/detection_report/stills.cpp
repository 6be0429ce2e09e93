/*
 * Puts labelled faces into frames, searches these as stills and sums up the outcomes as shares,
 * means and medians. Try stages and judges one picture, and both MeasureUpright and MeasureRolls
 * run it in parallel; MeasureFalseFaces searches backgrounds with no face put in. The work items
 * share no running totals: each returns its result, and the sums are made afterwards, where the
 * index of a result tells which face, turn or background it belongs to. A seed derived from that
 * index settles the random choices, so figures can be repeated.
 */
#include "stills.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <ranges>
#include <span>

#include "photo/engine.h"

namespace report {
namespace {

// Also the stride of the seeds, by which MeasureRolls finds the seed of a face's first upright
// picture.
constexpr size_t kPicturesPerFace = 3;
constexpr size_t kFacesPerRoll = 300;
// Has to divide 360 evenly for the turns to go once around: 15 gives 24 of them.
constexpr int kRollStep = 15;

// A still's eye box is drawn in from the square about the eye: this many times smaller, and set in by these shares of
// its new side.
constexpr float kStillShrink = 1.369f;
constexpr corpus::PointF kStillInsets[] = {{0.223f, 0.283f}, {0.158f, 0.287f}};

// The points that outline each eye.
constexpr size_t kFirstEyeOutlinePoint[] = {12, 18};
// Points 12 to 17 outline the first eye and 18 to 23 the second, so a face with points needs at
// least 24.
constexpr size_t kEyeOutlinePoints = 6;

photo::Engine MakeEngine() {
    return {kFrameWidth, kFrameHeight, ZEL_IMG_NV21, ZEL_FLAG_STILL | ZEL_FLAG_DETECT_ONLY};
}

// The sign is dropped, so turns to either side count together. Exactly 20 and exactly 55 both fall
// in class 1.
size_t YawClass(const corpus::Face& face) {
    return std::abs(face.yaw) < 20 ? 0 : std::abs(face.yaw) <= 55 ? 1 : 2;
}

// What one picture yields. The eye fields stay zero unless the face was found, and those to the
// outline also unless `outlined` is set, so check these before reading them.
struct Outcome {
    bool found = false;
    int falseFaces = 0;
    std::array<float, 2> eyeErrors{};
    std::array<float, 2> eyeBoxErrors{};
    std::array<corpus::PointF, 2> eyeOffsets{};  // Right and down, in percent of the eye distance.
    size_t third = 0;                            // Of the frame's width, from the left, in which the face lies.
    // The same from the middle of each eye's outline, for faces with points: the eye centres, and the boxes' middles.
    bool outlined = false;
    std::array<corpus::PointF, 2> eyeOffsetsToOutline{};
    std::array<corpus::PointF, 2> eyeBoxOffsetsToOutline{};
};

// Halfway between the outermost points on each side.
corpus::PointF OutlineMiddle(std::span<const corpus::PointF> outline) {
    // Needs at least one point. Points crowded on one side do not pull the middle as they would a
    // mean: x of 0, 1, 2 and 10 gives 5, not 3.25.
    const auto [left, right] = std::ranges::minmax(outline | std::views::transform(&corpus::PointF::x));
    const auto [top, bottom] = std::ranges::minmax(outline | std::views::transform(&corpus::PointF::y));
    return {(left + right) / 2, (top + bottom) / 2};
}

// Divides by the labelled distance between the eyes, so that large and small faces compare: 3
// pixels off at a distance of 60 is 5 percent. Needs a found face, and labelled eyes that do not
// coincide.
void MeasureEyes(const StagedFace& staged, const ZelFace& face, Outcome& outcome) {
    outcome.outlined = !staged.points.empty();
    const auto [left, right] = staged.eyes;
    const float eyeDistance = std::hypot(right.x - left.x, right.y - left.y);
    for (size_t i = 0; i < staged.eyes.size(); ++i) {
        const ZelRect& box = face.eyes[i];
        const auto side = static_cast<float>(box.width);
        const auto errorAt = [&](float offsetX, float offsetY) {
            return 100 * std::hypot(box.x + offsetX - staged.eyes[i].x, box.y + offsetY - staged.eyes[i].y) /
                   eyeDistance;
        };
        // Works back from the box to the eye: half the side of the square before shrinking, less
        // the inset, counted from the box's corner. For a side of 100, half is 69 (68.45 rounded
        // up) and the insets of the first eye are 22 and 28, which puts its centre at 47, 41.
        const float half = std::ceil(side * kStillShrink / 2);
        const corpus::PointF centre{half - std::trunc(side * kStillInsets[i].x),
                                    half - std::trunc(side * kStillInsets[i].y)};
        const auto offsetFrom = [&](corpus::PointF label, corpus::PointF offset) {
            return corpus::PointF{100 * (box.x + offset.x - label.x) / eyeDistance,
                                  100 * (box.y + offset.y - label.y) / eyeDistance};
        };
        outcome.eyeErrors[i] = errorAt(centre.x, centre.y);
        outcome.eyeOffsets[i] = offsetFrom(staged.eyes[i], centre);
        // The plain middle of the box, to set against the centre worked back above.
        outcome.eyeBoxErrors[i] = errorAt(side / 2, side / 2);
        if (outcome.outlined) {
            const corpus::PointF middle =
                OutlineMiddle(std::span(staged.points).subspan(kFirstEyeOutlinePoint[i], kEyeOutlinePoints));
            outcome.eyeOffsetsToOutline[i] = offsetFrom(middle, centre);
            outcome.eyeBoxOffsetsToOutline[i] = offsetFrom(middle, {side / 2, side / 2});
        }
    }
}

// The random draws must keep their order, placement first and background second. The turn is
// overwritten only after the draw, so pictures of one face and seed share their centre, side and
// background at every turn.
Outcome Try(const Material& material, size_t faceIndex, uint32_t seed, int turn, photo::Engine& engine) {
    const corpus::Face& face = material.faces[faceIndex];
    std::mt19937 random(seed);
    Placement placement = RandomPlacement(random);
    placement.turn = static_cast<float>(turn);
    const StagedFace staged =
        Stage(face, photo::Load(face.file), material.frames[random() % material.frames.size()], placement);

    const std::vector<ZelFace> faces = engine.Detect(photo::Frame(staged.picture));
    const ZelFace* found = staged.FindAmong(faces);
    // Every face but the matched one counts as false: three reported faces give 2 when the label
    // is among them and 3 when it is not.
    Outcome outcome{found != nullptr, static_cast<int>(faces.size()) - (found ? 1 : 0)};
    // In a frame 600 wide, a centre at 450 gives 2.25 and so the last third; one at the right edge
    // would give 3, which the clamp brings back to 2.
    outcome.third = std::clamp(static_cast<size_t>(3 * staged.window.centre.x / kFrameWidth), size_t{0}, size_t{2});
    if (found) MeasureEyes(staged, *found, outcome);
    // Only upright pictures are kept. MeasureRolls at turn 0 repeats the seed, and so the name and
    // picture, of the face's first upright one.
    if (turn == 0 && (!found || outcome.falseFaces > 0)) {
        const std::string kind = found ? "beside-" : "missed-yaw" + std::to_string(YawClass(face)) + "-";
        material.KeepFailure(kind + std::to_string(seed), staged.picture, faces);
    }
    return outcome;
}

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3. No values give NAN.
double Median(std::vector<float> values) {
    if (values.empty()) return NAN;
    const auto middle = values.begin() + std::ssize(values) / 2;
    std::ranges::nth_element(values, middle);
    return *middle;
}

// Offsets by eye.
using EyeOffsets = std::array<std::vector<corpus::PointF>, 2>;

// Offsets of 1, 2 and 6 to the right for one eye have a median of 2 and an error of 2; less the
// median they are 1, 0 and 4 long, which leaves 1. Errors of both eyes are pooled, but each eye
// loses its own median.
EyeBias MeasureBias(const EyeOffsets& offsets) {
    EyeBias bias;
    std::vector<float> errors;
    std::vector<float> errorsWithout;
    for (size_t eye = 0; eye < offsets.size(); ++eye) {
        const auto along = [&](float corpus::PointF::*axis) {
            std::vector<float> values;
            for (const corpus::PointF& offset : offsets[eye]) values.push_back(offset.*axis);
            return static_cast<float>(Median(std::move(values)));
        };
        // Must be known before the loop below can subtract it. The two axes are taken apart, so
        // the pair need not be an offset that occurred.
        bias.median[eye] = {along(&corpus::PointF::x), along(&corpus::PointF::y)};
        for (const corpus::PointF& offset : offsets[eye]) {
            errors.push_back(std::hypot(offset.x, offset.y));
            errorsWithout.push_back(std::hypot(offset.x - bias.median[eye].x, offset.y - bias.median[eye].y));
        }
    }
    bias.error = Median(std::move(errors));
    bias.errorWithout = Median(std::move(errorsWithout));
    return bias;
}

}  // namespace

UprightFigures MeasureUpright(const Material& material) {
    const std::vector<Outcome> outcomes =
        MapInParallel(material.faces.size() * kPicturesPerFace, MakeEngine, [&](size_t i, photo::Engine& engine) {
            // Picture i shows face i / 3 with seed i: pictures 6, 7 and 8 show face 2. The loop
            // below has to divide in the same way.
            return Try(material, i / kPicturesPerFace, static_cast<uint32_t>(i), 0, engine);
        });

    UprightFigures figures;
    std::vector<float> eyeErrors;
    std::vector<float> eyeBoxErrors;
    EyeOffsets eyeOffsets;
    EyeOffsets eyeOffsetsToOutline;
    EyeOffsets eyeBoxOffsetsToOutline;
    std::array<std::vector<float>, 3> eyeOffsetsXByThird;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const corpus::Face& face = material.faces[i / kPicturesPerFace];
        const Outcome& outcome = outcomes[i];
        figures.byYaw[YawClass(face)].Add(outcome.found);
        if (face.HasMargin()) figures.byYawWithMargin[YawClass(face)].Add(outcome.found);
        // Adds up to the mean for a picture, over faces of every yaw, hence before the frontal
        // check.
        figures.falseFacesBeside += outcome.falseFaces / static_cast<double>(outcomes.size());
        if (YawClass(face) != 0) continue;
        if (!face.group.empty()) figures.frontalByGroup[face.group].Add(outcome.found);
        // A missed face has only zeros for its eyes, which would draw the medians towards zero.
        if (!outcome.found) continue;
        std::ranges::copy(outcome.eyeErrors, std::back_inserter(eyeErrors));
        std::ranges::copy(outcome.eyeBoxErrors, std::back_inserter(eyeBoxErrors));
        for (size_t eye = 0; eye < outcome.eyeOffsets.size(); ++eye) {
            eyeOffsets[eye].push_back(outcome.eyeOffsets[eye]);
            eyeOffsetsXByThird[outcome.third].push_back(outcome.eyeOffsets[eye].x);
            if (!outcome.outlined) continue;
            eyeOffsetsToOutline[eye].push_back(outcome.eyeOffsetsToOutline[eye]);
            eyeBoxOffsetsToOutline[eye].push_back(outcome.eyeBoxOffsetsToOutline[eye]);
        }
    }
    figures.eyeError = Median(std::move(eyeErrors));
    figures.eyeBoxError = Median(std::move(eyeBoxErrors));
    figures.eyeBias = MeasureBias(eyeOffsets);
    figures.eyeBiasToOutline = MeasureBias(eyeOffsetsToOutline);
    figures.eyeBoxBiasToOutline = MeasureBias(eyeBoxOffsetsToOutline);
    for (size_t third = 0; third < eyeOffsetsXByThird.size(); ++third) {
        // A third in which no frontal face was found gets NAN.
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
    // The items run through all faces for one turn before the next: with 300 faces, 0 to 299 are
    // turned by 180, 300 to 599 by 165, and the last by -165.
    const auto turnOf = [&](size_t i) { return 180 - kRollStep * static_cast<int>(i / faceCount); };
    const std::vector<Outcome> outcomes =
        MapInParallel(faceCount * (360 / kRollStep), MakeEngine, [&](size_t i, photo::Engine& engine) {
            // Spreads the choice evenly over the frontal faces: 300 out of 900 takes every third.
            // Multiplying before dividing keeps the fraction.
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
            // Each background is searched in each orientation, and every one of these pictures
            // counts in the mean.
            const photo::Picture picture =
                CoverFrame(material.backgrounds[i / kOrientationCount], static_cast<int>(i % kOrientationCount));
            const std::vector<ZelFace> faces = engine.Detect(photo::Frame(picture));
            if (!faces.empty()) material.KeepFailure("false-" + std::to_string(i), picture, faces);
            return faces.size();
        });
    return std::accumulate(counts.begin(), counts.end(), 0.0) / static_cast<double>(counts.size());
}

}  // namespace report
