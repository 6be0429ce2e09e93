// How a level from 0 to 255 becomes a weight of the level map.
#pragma once

#include <cstdint>

namespace zel::gpudraw {

// From 0 to 0.718.
float SmoothingWeight(uint8_t level);

// From 0 to 1.
float DetailWeight(uint8_t level);

}  // namespace zel::gpudraw
