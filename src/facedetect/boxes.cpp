/*
 * Integer arithmetic on points and rectangles for face boxes: it turns offsets and compares, cuts,
 * enlarges, reduces and squares boxes, without keeping any state. Rectangles are half open, so
 * right() - 1 is a box's last column. Widening and reducing both end in the cut at the right and
 * bottom borders. Restoring a cut square ends in the fitting of a square to bounds.
 */
#include "facedetect/boxes.h"

#include <cstdlib>

#include "facedetect/image/sine.h"

namespace zel::facedetect {

Point Turned(Point offset, int32_t degrees) {
    // The factors are taken as Q16 and multiplied in 64 bits. With cosine 0 and sine 1, (10, 0)
    // becomes (0, 10).
    const auto times = [](int64_t value, int32_t q16) { return static_cast<int32_t>(RoundShift(value * q16, 16)); };
    const int32_t cosine = FdCos(degrees);
    const int32_t sine = FdSin(degrees);
    return {times(offset.x, cosine) - times(offset.y, sine), times(offset.x, sine) + times(offset.y, cosine)};
}

bool IsWithin(const Rect& rect, const Rect& reference, int32_t tolerance) {
    // A width of 100 and a tolerance of 102 give 10200 >> 10 = 9, so edges may differ by up to 8.
    // A limit of 0 rejects even an identical rectangle.
    const int32_t limitX = (reference.width * tolerance) >> 10;
    const int32_t limitY = (reference.height * tolerance) >> 10;
    return std::abs(rect.x - reference.x) < limitX && std::abs(rect.right() - reference.right()) < limitX &&
           std::abs(rect.y - reference.y) < limitY && std::abs(rect.bottom() - reference.bottom()) < limitY;
}

Rect CentralPart(const Rect& rect, int32_t widthPercent, int32_t heightPercent) {
    const Size size{rect.width * widthPercent / 100, rect.height * heightPercent / 100};
    // An odd remainder goes to the far side: half of 101 is 50, with 25 before it and 26 behind.
    return Rect::At(rect.origin() + Point{(rect.width - size.width) / 2, (rect.height - size.height) / 2}, size);
}

Rect CutBeforeFarBorders(Rect rect, Size image) {
    rect.width = std::min(rect.width, image.width - 1 - rect.x);
    rect.height = std::min(rect.height, image.height - 1 - rect.y);
    return rect;
}

Rect ClipToLastPixels(const Rect& box, Size image) {
    // std::clamp needs ordered bounds, so the image must have at least one column and one row.
    const auto clip = [](int32_t position, int32_t size) { return std::clamp(position, 0, size - 1); };
    const Point first{clip(box.x, image.width), clip(box.y, image.height)};
    const Point last{clip(box.right() - 1, image.width), clip(box.bottom() - 1, image.height)};
    return Rect::At(first, {std::max(last.x - first.x, 0), std::max(last.y - first.y, 0)});
}

Rect Widened(const Rect& rect, int32_t factor, Size image) {
    const Size size{MulQ10(rect.width, factor), MulQ10(rect.height, factor)};
    const Point centre = rect.centre();
    // Only the corner is held at 0, not the size: centre 10 and width 40 give columns 0 to 39, not
    // -10 to 29.
    const Point corner{std::max((2 * centre.x - size.width) / 2, 0), std::max((2 * centre.y - size.height) / 2, 0)};
    return CutBeforeFarBorders(Rect::At(corner, size), image);
}

Rect ToWorkingPixels(const Rect& rect, int shift, Size working) {
    const auto reduce = [shift](int32_t value) {
        constexpr int32_t kFarOutside = 1 << 24;  // Keeps a caller's wild rectangle from overflowing.
        return (std::clamp(value, -kFarOutside, kFarOutside) + ((1 << shift) >> 1)) >> shift;
    };
    const Rect reduced{reduce(rect.x), reduce(rect.y), reduce(rect.width), reduce(rect.height)};
    // A start at working.width would leave the cut a width of -1.
    if (reduced.x >= working.width || reduced.y >= working.height) return {};
    return CutBeforeFarBorders(reduced, working);
}

Rect FdSquareRoi(const Rect& bounds, const Rect& box) {
    const int32_t meanSide = (box.width + box.height) >> 1;
    // Halving loses this bit, so it is added back at the end: a 10 x 13 box has mean side 11,
    // radius 5 and side 2 * 5 + 1.
    const int32_t odd = meanSide & 1;
    const Point centre{std::min(std::max(box.centre().x, bounds.x), bounds.right() - 2),
                       std::min(std::max(box.centre().y, bounds.y), bounds.bottom() - 2)};

    int32_t radius = meanSide >> 1;
    if (centre.x - radius < bounds.x) radius = std::min(radius, centre.x);
    if (centre.y - radius < bounds.y) radius = std::min(radius, centre.y);
    // The square ends at centre + radius + odd, which may reach right() - 1 but not pass it.
    radius = std::min({radius, bounds.right() - 1 - odd - centre.x, bounds.bottom() - 1 - odd - centre.y});
    radius = std::max(radius, 0);
    return Square(centre - Point{radius, radius}, 2 * radius + odd);
}

Rect RestoreCutSquare(Rect box, const Rect& area, Size image) {
    const int32_t side = box.size().longerSide();
    // Moving the corner by the missing width keeps the right edge in place: a 30 x 40 box at x 0
    // moves to -10. Right of the middle, x stays and the box grows to the right.
    if (box.centre().x < image.width / 2) box.x -= side - box.width;
    if (box.centre().y < image.height / 2) box.y -= side - box.height;
    const int32_t margin = (side + 1) / 2;
    const Rect bounds =
        Rect::FromEdges(area.x - margin, area.y - margin, area.right() + 2 * margin, area.bottom() + 2 * margin);
    return FdSquareRoi(bounds, Square(box.origin(), side));
}

}  // namespace zel::facedetect
