// Points, sizes and rectangles in whole pixels; x runs right and y down.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace zel {

struct Point {
    int32_t x = 0;
    int32_t y = 0;

    friend constexpr bool operator==(Point, Point) = default;
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point point, int32_t factor) { return {point.x * factor, point.y * factor}; }
};

struct Size {
    int32_t width = 0;
    int32_t height = 0;

    // A negative side counts as empty too, which is how Intersection recognises rectangles that
    // miss each other.
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    // Widened before the product: 65535 x 65535 is 4294836225, beyond 32 bits. Two negative sides
    // give a positive area, so test empty() first.
    constexpr int64_t area() const { return int64_t{width} * height; }
    constexpr int32_t longerSide() const { return std::max(width, height); }
    constexpr int32_t shorterSide() const { return std::min(width, height); }

    friend constexpr bool operator==(Size, Size) = default;
};

// The right and bottom edges lie just outside the rectangle.
struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    static constexpr Rect Of(Size size) { return {0, 0, size.width, size.height}; }
    static constexpr Rect At(Point origin, Size size) { return {origin.x, origin.y, size.width, size.height}; }
    static constexpr Rect FromEdges(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        return {left, top, right - left, bottom - top};
    }

    constexpr int32_t right() const { return x + width; }
    constexpr int32_t bottom() const { return y + height; }
    constexpr Point origin() const { return {x, y}; }
    constexpr Point centre() const { return {x + width / 2, y + height / 2}; }
    constexpr Size size() const { return {width, height}; }
    constexpr bool empty() const { return size().empty(); }
    constexpr int64_t area() const { return size().area(); }

    constexpr bool Contains(Point point) const {
        return point.x >= x && point.y >= y && point.x < right() && point.y < bottom();
    }
    constexpr bool Contains(const Rect& other) const {
        // Both sums are made in 64 bits so that a far corner cannot wrap round and seem to be
        // inside. A rectangle of zero size passes even on the right or bottom edge, where no point
        // does.
        return other.x >= x && other.y >= y && other.width >= 0 && other.height >= 0 &&
               int64_t{other.x} + other.width <= right() && int64_t{other.y} + other.height <= bottom();
    }
    constexpr Rect MovedBy(Point offset) const { return At(origin() + offset, size()); }
    constexpr Rect GrownBy(int32_t marginX, int32_t marginY) const {
        return {x - marginX, y - marginY, width + 2 * marginX, height + 2 * marginY};
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// All zero when the two do not overlap.
constexpr Rect Intersection(const Rect& a, const Rect& b) {
    // With x 0, width 4 and x 6, width 4, the left edge is 6 and the right edge 4, so the width of
    // -2 marks a miss.
    const Rect overlap = Rect::FromEdges(std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.right(), b.right()),
                                         std::min(a.bottom(), b.bottom()));
    return overlap.empty() ? Rect{} : overlap;
}

// Empty rectangles are not skipped: their corner still stretches the result. BoundingBox depends
// on this, since it adds points as rectangles of zero size.
constexpr Rect Union(const Rect& a, const Rect& b) {
    return Rect::FromEdges(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.right(), b.right()),
                           std::max(a.bottom(), b.bottom()));
}

// From the smallest to the largest coordinate: the outermost points lie on the right and bottom edges.
constexpr Rect BoundingBox(std::span<const Point> points) {
    if (points.empty()) return {};
    // Starts from a real point, since a default Rect would draw (0, 0) into the box. Points (2, 3)
    // and (5, 7) give x 2, y 3, width 3 and height 4.
    Rect box = Rect::At(points.front(), {});
    for (const Point point : points) box = Union(box, Rect::At(point, {}));
    return box;
}

constexpr int64_t SquaredDistance(Point a, Point b) {
    // Widened before subtracting. The sum of squares fits while each difference is below 2^31 in
    // magnitude.
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

}  // namespace zel
