// How a level from 0 to 255 becomes a weight of the level map.
#pragma once

#include <array>
#include <cstdint>

namespace zel::gpudraw {

// From 0 to 0.718.
float SmoothingWeight(uint8_t level);

// From 0 to 1.
float DetailWeight(uint8_t level);

// The levels at which the smoothing weights are listed, and those weights; between them the weights run straight.
inline constexpr int kSmoothingKnotCount = 21;
struct SmoothingKnots {
    std::array<float, kSmoothingKnotCount> levels;
    std::array<float, kSmoothingKnotCount> weights;
};
SmoothingKnots SmoothingWeightKnots();

}  // namespace zel::gpudraw
