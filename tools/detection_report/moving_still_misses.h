// Labelled faces of the validation split that slide, zoom and sway in video, upright and rolled, in plain frames and
// harder ones: what video misses of what a still search of the same frames finds, and how it follows the face.
#pragma once

#include <array>

#include "video_run.h"

namespace report {

enum class Hardship { kNone, kMotionBlur, kDimAndNoisy, kTurningDown };
inline constexpr std::array kHardships = {Hardship::kNone, Hardship::kMotionBlur, Hardship::kDimAndNoisy,
                                          Hardship::kTurningDown};
inline constexpr std::array kYawBandNames = {"yaw under 20", "yaw 20 to 55", "yaw over 55"};
inline constexpr std::array kRollOffsets = {0, 90, 180};  // Degrees added to the sway.

const char* NameOf(Hardship hardship);

struct MovingStillMisses {
    MissFigures all;
    std::array<MissFigures, kYawBandNames.size()> byYawBand;
    std::array<MissFigures, kRollOffsets.size()> byRoll;
};

// By hardship, in the order of `kHardships`.
std::array<MovingStillMisses, kHardships.size()> MeasureMovingStillMisses(const Material& material);

}  // namespace report
