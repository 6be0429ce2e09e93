// Which model serves a pose, and under which symmetry of the window it is read.
#pragma once

#include <array>
#include <cstdint>

#include "facedetect/cascade/model_file.h"
#include "facedetect/cascade/window_classifiers.h"

namespace zel::facedetect {

struct ModelChoice {
    static constexpr int8_t kNoGroup = -1;

    // Means nothing while the group is kNoGroup; ask exists() first.
    ModelId id = ModelId::kFrontal;
    int8_t group = kNoGroup;

    constexpr bool exists() const { return group != kNoGroup; }
};

struct ModelsOfRoll {
    ModelChoice frontal;
    // The group of a head turned to the left, at right angles only; the next group serves the other side.
    int8_t turnedGroup = ModelChoice::kNoGroup;
    std::array<ModelChoice, 4> halves;  // left, right, top, bottom

    // At roll 90, whose turned group is 2, yaw 45 gives kYaw45 in group 2 and yaw -45 the same
    // model in group 3, its mirror image. A turn other than 0, 45 or 90 falls back to the frontal
    // model, still in the turned group. Rolls without a turned group yield a choice that does not
    // exist.
    constexpr ModelChoice ForYaw(int32_t yaw) const {
        if (yaw == 0) return frontal;
        if (turnedGroup == ModelChoice::kNoGroup) return {};
        const int32_t turn = yaw < 0 ? -yaw : yaw;
        const ModelId id = turn == 90 ? ModelId::kProfile : turn == 45 ? ModelId::kYaw45 : ModelId::kFrontal;
        return {id, static_cast<int8_t>(turnedGroup + (yaw < 0 ? 1 : 0))};
    }
};

inline constexpr auto kModelsByAngleBin = [] {
    using enum ModelId;
    constexpr int8_t kNone = ModelChoice::kNoGroup;
    // Bins that are not filled below keep kNoGroup throughout.
    std::array<ModelsOfRoll, kAngleBinCount> table{};
    const auto at = [&table](int32_t roll) -> ModelsOfRoll& { return table[static_cast<size_t>(AngleBin(roll))]; };

    // clang-format off
    at(0)    = {{kFrontal, 0}, 0,     {{{kRightHalf, 1}, {kRightHalf, 0}, {kTopHalf, 0}, {}}}};
    // Group 0 serves roll -30, so its mirror image serves 30. Quarter turns give the rest: -30 +
    // 90 = 60 in group 2, and 30 + 90 = 120 in group 3.
    at(30)   = {{kRoll30, 1},  kNone, {{{kRoll30RightHalf, 1}, {kRoll30LeftHalf, 1}, {kRoll30TopHalf, 1}, {}}}};
    // The diagonal rolls have no half models, so all four halves stay empty.
    at(45)   = {{kRoll45, 1},  kNone, {}};
    at(60)   = {{kRoll30, 2},  kNone, {{{}, {kRoll30TopHalf, 2}, {kRoll30LeftHalf, 2}, {kRoll30RightHalf, 2}}}};
    // The halves follow the turn: after a clockwise quarter turn the model's top lies on the
    // right, so the right half reads kTopHalf. The left, where the model's bottom lies, has no
    // model.
    at(90)   = {{kFrontal, 2}, 2,     {{{}, {kTopHalf, 2}, {kRightHalf, 3}, {kRightHalf, 2}}}};
    at(120)  = {{kRoll30, 3},  kNone, {{{}, {kRoll30TopHalf, 3}, {kRoll30RightHalf, 3}, {kRoll30LeftHalf, 3}}}};
    at(135)  = {{kRoll45, 4},  kNone, {}};
    at(150)  = {{kRoll30, 4},  kNone, {{{kRoll30RightHalf, 4}, {kRoll30LeftHalf, 4}, {}, {kRoll30TopHalf, 4}}}};
    at(180)  = {{kFrontal, 4}, 4,     {{{kRightHalf, 4}, {kRightHalf, 5}, {}, {kTopHalf, 4}}}};
    at(-150) = {{kRoll30, 5},  kNone, {{{kRoll30LeftHalf, 5}, {kRoll30RightHalf, 5}, {}, {kRoll30TopHalf, 5}}}};
    at(-135) = {{kRoll45, 6},  kNone, {}};
    at(-120) = {{kRoll30, 6},  kNone, {{{kRoll30TopHalf, 6}, {}, {kRoll30RightHalf, 6}, {kRoll30LeftHalf, 6}}}};
    at(-90)  = {{kFrontal, 6}, 6,     {{{kTopHalf, 6}, {}, {kRightHalf, 6}, {kRightHalf, 7}}}};
    at(-60)  = {{kRoll30, 7},  kNone, {{{kRoll30TopHalf, 7}, {}, {kRoll30LeftHalf, 7}, {kRoll30RightHalf, 7}}}};
    at(-45)  = {{kRoll45, 0},  kNone, {}};
    at(-30)  = {{kRoll30, 0},  kNone, {{{kRoll30LeftHalf, 0}, {kRoll30RightHalf, 0}, {kRoll30TopHalf, 0}, {}}}};
    // clang-format on
    return table;
}();

}  // namespace zel::facedetect
