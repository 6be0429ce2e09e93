/*
 * Turns an enlargement level into the size of the disc and the arc that says where its pixels come
 * from. Both are read from a few knots with a smooth curve between them. Sizes follow the level
 * itself, while arcs follow its run, so levels 1 to 5 share run 0 and level 256 has run 51 alone.
 */
#include "cpudraw/effects/enlargement_tables.h"

#include <algorithm>
#include <array>

#include "common/fixed_point.h"
#include "cpudraw/effects/knot_curve.h"

namespace zel::cpudraw {
namespace {

// By level, in steps of 1 / 500.
constexpr int32_t kSizeSteps = 500;
constexpr Point kSizeKnots[] = {{1, 1000},   {6, 1048},   {11, 1096},  {64, 1599},
                                {128, 2165}, {192, 2646}, {255, 2996}, {256, 3000}};

// Five levels in a row share an arc.
constexpr int32_t RunOf(int32_t level) {
    return (level - 1) / 5;
}

struct ArcKnot {
    int32_t run;
    EnlargementArc arc;
};

constexpr ArcKnot kArcKnots[] = {
    {RunOf(1), {3999293, 2829967, -2825871}}, {RunOf(6), {406651, 289575, -285478}},
    {RunOf(11), {207585, 148824, -144728}},   {RunOf(64), {42557, 32084, -27987}},
    {RunOf(128), {26255, 20496, -16400}},     {RunOf(192), {20808, 16630, -12533}},
    {RunOf(255), {16998, 13894, -9797}},      {RunOf(256), {16671, 13664, -9568}},
};

// Between the knots it is the magnification that grows smoothly, and that goes with the reciprocal of centreOutput.
constexpr int32_t kReciprocalUnit = 1 << 30;
constexpr auto kMagnificationKnots = [] {
    std::array<Point, std::size(kArcKnots)> knots;
    std::ranges::transform(kArcKnots, knots.begin(), [](const ArcKnot& knot) {
        return Point{knot.run, kReciprocalUnit / -knot.arc.centreOutput};
    });
    return knots;
}();

}  // namespace

// Adding half the divisor rounds to the nearest. Level 1 gives 1000 * 20480 / 500 = 40960, which
// is 2 units, and level 256 gives 3000, which is 6.
int32_t DiscSizeFactor(int32_t level) {
    return (SmoothThrough(kSizeKnots, level) * kDiscSizeUnit + kSizeSteps / 2) / kSizeSteps;
}

EnlargementArc EnlargementArcOf(int32_t level) {
    const auto* knot = std::ranges::find(kArcKnots, RunOf(level), &ArcKnot::run);
    if (knot != std::end(kArcKnots)) return knot->arc;

    const int32_t centreOutput = -kReciprocalUnit / SmoothThrough(kMagnificationKnots, RunOf(level));
    // The arc has to pass through (0, 0) and (4096, 4096), so its centre is equally far from both
    // and its coordinates add up to 4096. The radius is then the distance to (0, 0), with 1 added
    // to the integer root.
    const int32_t centreSource = 4096 - centreOutput;
    const uint32_t radius = IntSqrt(SquaredDistance({centreOutput, centreSource}, {})) + 1;
    return {static_cast<int32_t>(radius), centreSource, centreOutput};
}

}  // namespace zel::cpudraw
