/*
 * Works out a box around a whole head, forehead included, from a face's box and roll. The roll
 * picks the side on which the forehead lies, and that side moves out four times as far as the
 * opposite one.
 */
#include "cpudraw/effects/deflash/face.h"

#include <algorithm>
#include <cstdlib>

#include "common/trigonometry.h"

namespace zel::cpudraw::deflash {

Heading HeadingOf(int32_t roll) {
    if (std::abs(roll) < 45) return Heading::kUp;
    if (std::abs(roll) > 135) return Heading::kDown;
    return roll > 0 ? Heading::kRight : Heading::kLeft;
}

Rect GrowTowards(const Rect& box, Heading heading, Point margin, Point foreheadMargin) {
    return Rect::FromEdges(box.x - (heading == Heading::kLeft ? foreheadMargin : margin).x,
                           box.y - (heading == Heading::kUp ? foreheadMargin : margin).y,
                           box.right() + (heading == Heading::kRight ? foreheadMargin : margin).x,
                           box.bottom() + (heading == Heading::kDown ? foreheadMargin : margin).y);
}

// The size is cut against the corner before that is rounded down, so the result cannot pass the
// grid's far edge. A box that lies outside the grid, or is under two pixels wide or high, becomes
// an empty Rect.
Rect FitEvenly(const Rect& box, Size grid) {
    const int32_t x = std::max(box.x, 0);
    const int32_t y = std::max(box.y, 0);
    const Rect fitted{x & ~1, y & ~1, std::min(box.width, grid.width - x) & ~1,
                      std::min(box.height, grid.height - y) & ~1};
    return fitted.empty() ? Rect{} : fitted;
}

// For a height of 180, a divisor of 9 and no roll this gives {0 - 20, 45 - 20} = {-20, 25}. The
// head box then loses 20 at each side and gains 25 below and 100 above.
Point AxialMargin(const FaceEffectFace& face, int32_t divisor) {
    const int32_t height = face.box.height;
    const auto margin = [&](int64_t shareQ16) {
        return static_cast<int32_t>(std::abs(RoundShift(shareQ16 * (height / 4), 16))) - height / divisor;
    };
    return {margin(SinQ16(face.roll)), margin(CosQ16(face.roll))};
}

Rect ComputeRotatedFaceBox(const FaceEffectFace& face, Size large) {
    const Point margin = AxialMargin(face, 9);
    return FitEvenly(GrowTowards(face.box, HeadingOf(face.roll), margin, {4 * margin.x, 4 * margin.y}), large);
}

}  // namespace zel::cpudraw::deflash
