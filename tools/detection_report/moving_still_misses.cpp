#include "moving_still_misses.h"

#include <cmath>
#include <numbers>

#include "harder_frames.h"

namespace report {
namespace {

constexpr size_t kStillsPerCell = 8;  // For each hardship, yaw band and roll.
constexpr int kFrames = 60;
constexpr float kLeastSide = 120;  // Of the face window, in pixels; each still is a step larger than the one before.
constexpr float kSideStep = 20;
constexpr size_t kSideSteps = 6;
constexpr float kLeastBlur = 8;  // Pixels of motion blur, and at least this many times the motion of a frame.
constexpr float kBlurPerMotion = 2;
// The head that turns and looks down ends the clip this far turned, and blurred this far downwards.
constexpr float kTurnAcross = 40;
constexpr float kTurnDown = 35;
constexpr float kNodBlur = 6;
constexpr uint64_t kNoiseSeed = 24;

constexpr size_t kCells = kHardships.size() * kYawBandNames.size() * kRollOffsets.size();

size_t YawBand(const corpus::Face& face) {
    return std::abs(face.yaw) < 20 ? 0 : std::abs(face.yaw) <= 55 ? 1 : 2;
}

float Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180;
}

// As the moving stills of the report's first video figures: the head sways by up to 5 pixels and 3 degrees a frame,
// and comes nearer; here it is also rolled by `roll`.
Placement PlacementAt(int frame, float side, int roll) {
    const auto time = static_cast<float>(frame);
    return {{kFrameWidth / 2 + 100 * std::sin(time / 20), kFrameHeight / 2 + 40 * std::sin(time / 13)},
            side * (1 + 0.2f * std::sin(time / 25)),
            static_cast<float>(roll) + 40 * std::sin(time / 14)};
}

corpus::Vector MotionBlurAt(int frame, float side, int roll) {
    const PointF from = PlacementAt(frame, side, roll).centre;
    const PointF to = PlacementAt(frame + 1, side, roll).centre;
    const corpus::Vector motion{to.x - from.x, to.y - from.y};
    const float length = std::max(kLeastBlur, kBlurPerMotion * motion.Length());
    if (motion.Length() == 0) return {length, 0};
    return (length / motion.Length()) * motion;
}

struct Run {
    Hardship hardship = Hardship::kNone;
    size_t band = 0;
    size_t roll = 0;  // Index into kRollOffsets.
    const corpus::Face* face = nullptr;
    const photo::Picture* background = nullptr;
    float side = 0;
    size_t index = 0;
};

MissFigures Follow(const Run& run, const Material& material) {
    const int roll = kRollOffsets[run.roll];
    const std::string name = std::string(NameOf(run.hardship)) + "-yaw" + std::to_string(run.band) + "-roll" +
                             std::to_string(roll) + "-" + std::to_string(run.index);
    VideoRun video(kFrameWidth, kFrameHeight, name, material);
    const photo::Picture photograph = photo::Load(run.face->file);
    corpus::Random random = corpus::Random(kNoiseSeed).Stream(run.index);
    for (int frame = 0; frame < kFrames; ++frame) {
        Placement placement = PlacementAt(frame, run.side, roll);
        const float progress = static_cast<float>(frame) / (kFrames - 1);
        StagedFace staged;
        if (run.hardship == Hardship::kTurningDown) {
            const Foreshortened turned = Foreshorten(*run.face, photograph, std::cos(Radians(kTurnAcross * progress)),
                                                     std::cos(Radians(kTurnDown * progress)));
            // The head keeps its size: the squeezed face shows smaller than its window would.
            placement.side *= WindowOf(turned.face).side / WindowOf(*run.face).side;
            staged = Stage(turned.face, turned.photograph, *run.background, placement);
        } else {
            staged = Stage(*run.face, photograph, *run.background, placement);
        }
        switch (run.hardship) {
            case Hardship::kNone:
                break;
            case Hardship::kMotionBlur:
                staged.picture = BlurAlong(staged.picture, MotionBlurAt(frame, run.side, roll));
                break;
            case Hardship::kDimAndNoisy:
                staged.picture = DimWithNoise(staged.picture, random);
                break;
            case Hardship::kTurningDown: {
                const corpus::Vector down = corpus::Affine::Turn(placement.turn).Direction({0, kNodBlur * progress});
                staged.picture = BlurAlong(staged.picture, down);
                break;
            }
        }
        video.Play(staged.picture, &staged);
    }
    return video.Finish();
}

std::vector<Run> PlanRuns(const Material& material) {
    std::array<std::vector<const corpus::Face*>, kYawBandNames.size()> byBand;
    for (const corpus::Face& face : material.faces) byBand[YawBand(face)].push_back(&face);
    std::vector<Run> runs;
    for (size_t index = 0; index < kCells * kStillsPerCell; ++index) {
        const size_t cell = index / kStillsPerCell;
        Run run{.hardship = kHardships[cell / (kYawBandNames.size() * kRollOffsets.size())],
                .band = cell / kRollOffsets.size() % kYawBandNames.size(),
                .roll = cell % kRollOffsets.size(),
                .background = &material.frames[index % material.frames.size()],
                .side = kLeastSide + kSideStep * static_cast<float>(index % kSideSteps),
                .index = index};
        const std::vector<const corpus::Face*>& faces = byBand[run.band];
        if (faces.empty()) throw std::runtime_error("the corpus lacks faces of a yaw band");
        // Each run of a band takes a face of its own while there are enough.
        const size_t perBand = kCells / kYawBandNames.size() * kStillsPerCell;
        const size_t inBand = (static_cast<size_t>(run.hardship) * kRollOffsets.size() + run.roll) * kStillsPerCell +
                              index % kStillsPerCell;
        run.face = faces[inBand * faces.size() / perBand];
        runs.push_back(run);
    }
    return runs;
}

}  // namespace

const char* NameOf(Hardship hardship) {
    switch (hardship) {
        case Hardship::kNone:
            return "plain";
        case Hardship::kMotionBlur:
            return "blurred";
        case Hardship::kDimAndNoisy:
            return "dim";
        case Hardship::kTurningDown:
            return "turning";
    }
    return "";
}

std::array<MovingStillMisses, kHardships.size()> MeasureMovingStillMisses(const Material& material) {
    const std::vector<Run> runs = PlanRuns(material);
    const std::vector<MissFigures> followed = MapInParallel(
        runs.size(), [] { return 0; }, [&](size_t i, int) { return Follow(runs[i], material); });

    std::array<MovingStillMisses, kHardships.size()> figures;
    for (size_t i = 0; i < runs.size(); ++i) {
        MovingStillMisses& ofHardship = figures[static_cast<size_t>(runs[i].hardship)];
        ofHardship.all += followed[i];
        ofHardship.byYawBand[runs[i].band] += followed[i];
        ofHardship.byRoll[runs[i].roll] += followed[i];
    }
    return figures;
}

}  // namespace report
