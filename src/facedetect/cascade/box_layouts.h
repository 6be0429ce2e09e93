// The geometry of the box features, types 9 to 22.
#pragma once

#include <array>
#include <cstdint>

#include "common/geometry.h"
#include "facedetect/cascade/cascade_model.h"

namespace zel::facedetect {

// A distance from a feature's anchor along one axis, in whole extents and halves (an extent shifted right by one).
struct Reach {
    int32_t wholes = 0;
    int32_t halves = 0;

    template <typename Length>
    constexpr auto Of(Length whole, std::type_identity_t<Length> half) const {
        return wholes * whole + halves * half;
    }
};

struct Interval {
    Reach begin;
    Reach end;
};

struct WeightedBox {
    int32_t weight = 0;
    Interval columns;
    Interval rows;
};

struct BoxLayout {
    std::array<WeightedBox, 4> boxes;  // unused ones weigh nothing

    // Seen through a symmetry of the window, a layout is another one or its negative. For each group: that type,
    // negated when the sum changes its sign.
    std::array<int8_t, 8> typeInGroup;
    // How far the anchor of that layout lies beyond the reflected anchor, when the symmetry reverses x or y.
    Reach reversedX;
    Reach reversedY;

    constexpr int SeenType(size_t group) const {
        return typeInGroup[group] < 0 ? -typeInGroup[group] : typeInGroup[group];
    }
};

inline constexpr auto kBoxLayouts = [] {
    constexpr Interval kBefore{{-1, 0}, {0, 0}};
    constexpr Interval kFirst{{0, 0}, {1, 0}};
    constexpr Interval kSecond{{1, 0}, {2, 0}};
    constexpr Interval kThird{{2, 0}, {3, 0}};
    constexpr Interval kFirstTwo{{0, 0}, {2, 0}};
    constexpr Interval kAround{{-1, 0}, {2, 0}};
    constexpr Interval kCentred{{0, -1}, {0, 1}};
    constexpr Interval kAfterCentred{{0, 1}, {1, 1}};

    // clang-format off
    return std::array<BoxLayout, kFeatureTypeCount - kCensusTypeCount>{{
        // 9, 10: pairs
        {{{{1, kBefore, kBefore}, {-1, kFirst, kBefore}}},
         {9, -9, 10, -10, -9, 9, -10, 10}, {0, 0}, {1, 0}},
        {{{{1, kBefore, kBefore}, {-1, kBefore, kFirst}}},
         {10, 10, -9, -9, -10, -10, 9, 9}, {1, 0}, {0, 0}},
        // 11, 12: triples
        {{{{1, kBefore, kBefore}, {-2, kFirst, kBefore}, {1, kSecond, kBefore}}},
         {11, 11, 12, 12, 11, 11, 12, 12}, {-1, 0}, {1, 0}},
        {{{{1, kBefore, kBefore}, {-2, kBefore, kFirst}, {1, kBefore, kSecond}}},
         {12, 12, 11, 11, 12, 12, 11, 11}, {1, 0}, {-1, 0}},
        // 13: checkerboard
        {{{{1, kBefore, kBefore}, {-1, kFirst, kBefore}, {-1, kBefore, kFirst}, {1, kFirst, kFirst}}},
         {13, -13, -13, 13, 13, -13, -13, 13}, {0, 0}, {0, 0}},
        // 14: centre and surround
        {{{{1, kAround, kAround}, {-9, kFirst, kFirst}}},
         {14, 14, 14, 14, 14, 14, 14, 14}, {-1, 0}, {-1, 0}},
        // 15, 16: triples with a wide middle
        {{{{1, kBefore, kBefore}, {-1, kFirstTwo, kBefore}, {1, kThird, kBefore}}},
         {15, 15, 16, 16, 15, 15, 16, 16}, {-2, 0}, {1, 0}},
        {{{{1, kBefore, kBefore}, {-1, kBefore, kFirstTwo}, {1, kBefore, kThird}}},
         {16, 16, 15, 15, 16, 16, 15, 15}, {1, 0}, {-2, 0}},
        // 17, 18: diagonal pairs
        {{{{1, kBefore, kCentred}, {-1, kCentred, kBefore}}},
         {17, -18, 18, 17, -17, 18, -18, -17}, {0, 1}, {0, 1}},
        {{{{1, kBefore, kBefore}, {-1, kCentred, kCentred}}},
         {18, -17, -17, -18, -18, 17, 17, 18}, {0, 1}, {0, 1}},
        // 19 to 22: slanted checkerboards
        {{{{1, kBefore, kCentred}, {-1, kCentred, kBefore}, {-1, kFirst, kFirst}, {1, kCentred, kAfterCentred}}},
         {19, -21, 22, 20, -19, 21, -22, -20}, {0, 0}, {0, -1}},
        {{{{1, kBefore, kCentred}, {-1, kCentred, kBefore}, {1, kFirst, kFirst}, {-1, kAfterCentred, kCentred}}},
         {20, -22, 21, 19, -20, 22, -21, -19}, {0, -1}, {0, 0}},
        {{{{1, kCentred, kBefore}, {-1, kFirst, kCentred}, {1, kBefore, kFirst}, {-1, kCentred, kAfterCentred}}},
         {21, -19, -20, -22, -21, 19, 20, 22}, {0, 0}, {0, -1}},
        {{{{1, kBefore, kCentred}, {1, kFirst, kBefore}, {-1, kAfterCentred, kCentred}, {-1, kCentred, kFirst}}},
         {22, -20, -19, -21, -22, 20, 19, 21}, {0, -1}, {0, 0}},
    }};
    // clang-format on
}();

constexpr const BoxLayout& LayoutOfType(int type) {
    return kBoxLayouts[static_cast<size_t>(type - kCensusTypeCount)];
}

// The smallest rectangle that holds a feature's anchor and all its boxes, in window units.
constexpr Rect ReachOfBoxes(int type, Point anchor, Size extents) {
    Rect reach;
    for (const WeightedBox& box : LayoutOfType(type).boxes) {
        reach = Union(reach, Rect::FromEdges(box.columns.begin.Of(extents.width, extents.width / 2),
                                             box.rows.begin.Of(extents.height, extents.height / 2),
                                             box.columns.end.Of(extents.width, extents.width / 2),
                                             box.rows.end.Of(extents.height, extents.height / 2)));
    }
    return reach.MovedBy(anchor);
}

}  // namespace zel::facedetect
