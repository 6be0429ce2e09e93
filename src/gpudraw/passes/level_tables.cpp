/*
 * Turns a level into a smoothing or detail weight by straight interpolation in one table of knots.
 * Both weights share the search and differ only in the column they read. The smoothing column is
 * also handed out whole, for interpolation elsewhere.
 */
#include "gpudraw/passes/level_tables.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zel::gpudraw {
namespace {

// The weights run straight from one of these to the next.
struct Knot {
    int level;
    float smoothing;
    float detail;
};

// Levels must rise strictly from 0 to 255: the search needs the order, two equal neighbours would
// divide by 0, and the ends enclose every uint8_t.
constexpr Knot kKnots[] = {
    {0, 0.000f, 0.000f},   {1, 0.004f, 0.002f},   {2, 0.008f, 0.004f},   {4, 0.012f, 0.008f},   {8, 0.020f, 0.012f},
    {16, 0.035f, 0.024f},  {32, 0.071f, 0.043f},  {48, 0.118f, 0.067f},  {64, 0.184f, 0.090f},  {80, 0.251f, 0.114f},
    {96, 0.325f, 0.141f},  {112, 0.408f, 0.173f}, {128, 0.482f, 0.204f}, {144, 0.553f, 0.243f}, {160, 0.608f, 0.282f},
    {176, 0.647f, 0.333f}, {192, 0.675f, 0.443f}, {208, 0.694f, 0.573f}, {224, 0.706f, 0.714f}, {240, 0.710f, 0.863f},
    {255, 0.718f, 1.000f},
};

float WeightAt(uint8_t level, float Knot::*weight) {
    // Searching from the second knot on keeps `below` inside the table: level 0 finds knot 1 and
    // gets a share of 0.
    const Knot* above = std::ranges::lower_bound(kKnots + 1, std::end(kKnots), int{level}, {}, &Knot::level);
    const Knot* below = above - 1;
    const float share = static_cast<float>(level - below->level) / static_cast<float>(above->level - below->level);
    // Level 40 lies halfway between 32 and 48, so its smoothing weight is 0.071 + 0.5 x 0.047 =
    // 0.0945.
    return std::lerp(below->*weight, above->*weight, share);
}

}  // namespace

float SmoothingWeight(uint8_t level) {
    return WeightAt(level, &Knot::smoothing);
}

float DetailWeight(uint8_t level) {
    return WeightAt(level, &Knot::detail);
}

SmoothingKnots SmoothingWeightKnots() {
    static_assert(std::size(kKnots) == kSmoothingKnotCount);
    SmoothingKnots knots;
    for (int i = 0; i < kSmoothingKnotCount; ++i) {
        knots.levels[i] = static_cast<float>(kKnots[i].level);
        knots.weights[i] = kKnots[i].smoothing;
    }
    return knots;
}

}  // namespace zel::gpudraw
