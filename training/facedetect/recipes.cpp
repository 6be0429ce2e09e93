#include "facedetect/recipes.h"

#include <algorithm>

namespace facetrain {
namespace {

using enum fd::ModelId;

// The turned poses lie where the library's probes best tell left from right.
constexpr Pose Frontal(float roll) {
    return {.roll = roll, .mostYaw = 30};
}
constexpr Pose kHalfTurned{.leastYaw = 22, .mostYaw = 65, .noseShift = 1.0f / 22};
constexpr Pose kTurnedAway{.leastYaw = 45, .mostYaw = 90, .noseShift = 5.5f / 22, .drop = 2.0f / 22};

// The scan steps by a tenth of the window, a fifth in size and 30 degrees.
constexpr Jitter kScanJitter{.shift = 0.045f, .scale = 0.09f, .roll = 16};
// The eye locator's crop is placed by the frame before, so a face that moves and turns brings an eye near the crop's
// edge, where no window can be centred on it: the windows must know an eye that lies a tenth of their side off.
constexpr Jitter kEyeJitter{.shift = 0.1f, .scale = 0.1f, .roll = 18};

// Larger windows bring nothing new: their census cells come ever closer to a whole unit.
constexpr Sides kScanSides{.least = 36, .most = 92};
constexpr Sides kScanAndCheckSides{.least = 36, .most = 92, .unitShare = 0.08f};
constexpr Sides kTrackingSides{.least = 36, .most = 60};
constexpr Sides kEyeSides{.least = 36, .most = 48};

Recipe WholeFace(fd::ModelId id, std::string_view name, Pose pose, Sides sides, float effort, double missedShare) {
    return {.id = id,
            .name = name,
            .pose = pose,
            .jitter = kScanJitter,
            .sides = sides,
            .effort = effort,
            .missedShare = missedShare,
            .prunedShare = 0.04};
}

Recipe HalfFace(fd::ModelId id, std::string_view name, fd::WindowPart part, float roll, float effort) {
    Recipe recipe = WholeFace(id, name, Frontal(roll), kTrackingSides, effort, 0.3);
    recipe.part = part;
    return recipe;
}

Recipe Rejection(fd::ModelId id, std::string_view name, std::vector<fd::ModelId> finders, double missedShare) {
    return {.id = id,
            .name = name,
            .subject = Subject::kFalseFace,
            .finders = std::move(finders),
            .effort = 1,
            .missedShare = missedShare,
            .prunedShare = 0.005};
}

Recipe Eye(fd::ModelId id, std::string_view name, float effort, double missedShare) {
    return {.id = id,
            .name = name,
            .subject = Subject::kEye,
            .pose = {.mostYaw = 90},
            .jitter = kEyeJitter,
            .sides = kEyeSides,
            .effort = effort,
            .missedShare = missedShare,
            .prunedShare = 0.02};
}

}  // namespace

std::span<const Recipe> Recipes() {
    static const std::vector<Recipe> recipes = {
        WholeFace(kFrontal, "frontal", Frontal(0), kScanAndCheckSides, 2, 0.15),
        WholeFace(kRoll30, "roll30", Frontal(-30), kScanSides, 2, 0.15),
        WholeFace(kRoll45, "roll45", Frontal(-45), kScanSides, 0.5f, 0.2),
        WholeFace(kYaw45, "yaw45", kHalfTurned, kScanSides, 1.5f, 0.25),
        WholeFace(kProfile, "profile", kTurnedAway, kScanSides, 1, 0.35),
        HalfFace(kRightHalf, "right-half", fd::WindowPart::kRightHalf, 0, 0.3f),
        HalfFace(kTopHalf, "top-half", fd::WindowPart::kTopHalf, 0, 0.3f),
        HalfFace(kRoll30LeftHalf, "roll30-left-half", fd::WindowPart::kLeftHalf, -30, 0.2f),
        HalfFace(kRoll30RightHalf, "roll30-right-half", fd::WindowPart::kRightHalf, -30, 0.2f),
        HalfFace(kRoll30TopHalf, "roll30-top-half", fd::WindowPart::kTopHalf, -30, 0.2f),
        Rejection(kRejectFrontal, "reject-frontal", {kFrontal, kRoll30}, 0.01),
        Rejection(kRejectYaw45, "reject-yaw45", {kYaw45}, 0.01),
        Rejection(kRejectCrop, "reject-crop", {kFrontal, kRoll30, kYaw45}, 0.02),
        Eye(kEyeSearch, "eye-search", 1, 0.08),
        Eye(kEyeConfirm, "eye-confirm", 0.3f, 0.03),
        {.id = kVerify,
         .name = "verify",
         .pose = {.mostYaw = 45},
         .jitter = {.shift = 0.06f, .scale = 0.08f, .roll = 10},
         .sides = {.least = 14, .most = 15},
         .effort = 0.3f,
         .missedShare = 0.08,
         .prunedShare = 0.01},
    };
    return recipes;
}

const Recipe& RecipeOf(fd::ModelId id) {
    return *std::ranges::find(Recipes(), id, &Recipe::id);
}

const fd::ModelShape& Recipe::Shape() const {
    return *std::ranges::find(fd::kModelShapes, id, &fd::ModelShape::id);
}

FeatureSpace Recipe::Features() const {
    const int side = Shape().windowSize;
    FeatureSpace space{fd::PartOfWindow({0, 0, side, side}, part)};
    // The whole crop has no entries above and left of it, so no box may start on its first row or column.
    if (id == kRejectCrop) space.area = zel::Rect::FromEdges(1, 1, side, side);
    switch (subject) {
        case Subject::kFace:
            space.boxTypes = {9, 10, 11, 12, 13};
            break;
        case Subject::kEye:
            space.boxTypes = {9, 10, 11, 12, 13, 14, 15, 16};
            break;
        case Subject::kFalseFace:
            space.boxTypes = {9, 10, 11, 12, 13, 17, 18, 19, 20, 21, 22};
            break;
    }
    return space;
}

}  // namespace facetrain
