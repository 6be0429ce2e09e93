/*
 * Draws random features and small variations of them for a search over the space of features.
 * RandomBox and Neighbour draw blindly and try again until Contains agrees, so the ranges they
 * draw from may be generous. A box feature's shift is set last, since it depends on the final type
 * and size.
 */
#include "facedetect/feature.h"

#include <algorithm>

#include "facedetect/cascade/box_layouts.h"

namespace facetrain {
namespace {

constexpr int kLargestExtent = 16;
constexpr int kLeastShift = 2;
constexpr int kLargestShift = 9;
constexpr int kFirstTypeWithHalves = 17;  // From here on, only even extents have exact mirror images.

// A table spans sums of +-2^shift, in square units times the window's standard deviation.
uint8_t FittingShift(Feature feature) {
    float energy = 0;
    for (const fd::WeightedBox& box : fd::LayoutOfType(feature.type).boxes) {
        energy += static_cast<float>(box.weight * box.weight * (box.columns.end.Of(2, 1) - box.columns.begin.Of(2, 1)) *
                                     (box.rows.end.Of(2, 1) - box.rows.begin.Of(2, 1))) /
                  4;
    }
    // The root treats the layout's cells as independent, while the pixels within a cell move
    // together. Two cells of weights 1 and -1 have an energy of 2; at 4 by 4 pixels the span is
    // 1.6 * 1.41 * 16 = 36, whose log2 rounds to 5, so the table covers +-32.
    const float span = 1.6f * std::sqrt(energy) * static_cast<float>(feature.w * feature.h);
    return static_cast<uint8_t>(std::clamp<long>(std::lround(std::log2(span)), kLeastShift, kLargestShift));
}

uint8_t Nudged(uint8_t value, int step, Random& random) {
    // May wrap: an extent of 1 moved by -2 becomes 255, which Contains turns down as too large.
    return static_cast<uint8_t>(value + (random.Chance(0.5f) ? step * random.Between(-1, 1) : 0));
}

}  // namespace

bool FeatureSpace::Contains(Feature feature) const {
    if (feature.isCensus()) return area.Contains(zel::Rect{feature.x - 1, feature.y - 1, 3, 3});
    if (std::min(feature.w, feature.h) < 1 || std::max(feature.w, feature.h) > kLargestExtent) return false;
    if (feature.type >= kFirstTypeWithHalves && ((feature.w | feature.h) & 1)) return false;
    return area.Contains(fd::ReachOfBoxes(feature.type, {feature.x, feature.y}, {feature.w, feature.h}));
}

Feature FeatureSpace::RandomBox(Random& random) const {
    const uint8_t type = boxTypes[random.Below(boxTypes.size())];
    for (;;) {
        Feature feature{type, static_cast<uint8_t>(random.Between(area.x, area.right())),
                        static_cast<uint8_t>(random.Between(area.y, area.bottom())),
                        static_cast<uint8_t>(random.LogUniform(1, kLargestExtent + 1)),
                        static_cast<uint8_t>(random.LogUniform(1, kLargestExtent + 1))};
        if (!Contains(feature)) continue;
        feature.shift = FittingShift(feature);
        return feature;
    }
}

Feature FeatureSpace::RandomCensus(Random& random) const {
    // The margins leave room for the 3 by 3 block around the centre, so no second try is needed.
    return {static_cast<uint8_t>(random.Below(fd::kCensusTypeCount)),
            static_cast<uint8_t>(random.Between(area.x + 1, area.right() - 2)),
            static_cast<uint8_t>(random.Between(area.y + 1, area.bottom() - 2))};
}

Feature FeatureSpace::Neighbour(Feature feature, Random& random) const {
    for (;;) {
        Feature next = feature;
        next.x = Nudged(next.x, 1, random);
        next.y = Nudged(next.y, 1, random);
        if (next.isCensus()) {
            next.type = static_cast<uint8_t>(random.Below(fd::kCensusTypeCount));
        } else {
            if (random.Chance(0.1f)) next.type = boxTypes[random.Below(boxTypes.size())];
            // Steps of 2 keep even extents even. A switch to such a type with an odd extent fails
            // in Contains, and the next try starts from `feature` again.
            const int step = next.type >= kFirstTypeWithHalves ? 2 : 1;
            next.w = Nudged(next.w, step, random);
            next.h = Nudged(next.h, step, random);
        }
        if (!Contains(next)) continue;
        if (!next.isCensus()) next.shift = FittingShift(next);
        return next;
    }
}

}  // namespace facetrain
