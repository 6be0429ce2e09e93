// The corpus's clips, which have no labels: what video misses of what a still search of the same frames finds, with
// the clips as they are, scaled into camera frames at placements a few pixels apart, and slowly panned.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>

#include "video_run.h"

namespace report {

// Offsets from the middle of the frame, in pixels.
inline constexpr std::array<std::array<int, 2>, 4> kPlacements = {{{0, 0}, {3, 1}, {5, 4}, {8, 6}}};
// The first of them serve the larger frames, where the detector sees a quarter of each pixel.
inline constexpr size_t k1280x720Placements = 2;

struct ClipMisses {
    MissFigures asItIs;
    std::array<MissFigures, kPlacements.size()> in640x480;
    std::array<MissFigures, k1280x720Placements> in1280x720;
    MissFigures panned;  // In 640 x 480.
};

// Every clip of a folder by its name.
std::map<std::string, ClipMisses> MeasureClipMisses(const std::filesystem::path& folder, const Material& material);

}  // namespace report
