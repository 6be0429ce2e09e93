// Vertices: positions run from -1 to 1 over the target, texture coordinates from 0 to 1 over the source.
#pragma once

#include <array>
#include <span>

#include "common/geometry.h"
#include "gl/gles.h"

namespace zel::gpudraw {

struct Vec2 {
    float x = 0;
    float y = 0;
};
using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;

using Quad = std::array<Vec2, 4>;

// Views of vertices that someone else owns.
struct Geometry {
    GLenum primitive = GL_TRIANGLE_STRIP;
    std::span<const Vec2> positions;
    std::span<const Vec2> coords;        // Fed to each of the program's texture-coordinate attributes,
    std::span<const Vec2> secondCoords;  // unless this has others for the second.
};

// The texture coordinate of a pixel's top left corner.
constexpr Vec2 CoordOf(Point point, Size size) {
    return {static_cast<float>(point.x) / static_cast<float>(size.width),
            static_cast<float>(point.y) / static_cast<float>(size.height)};
}

// The position at which the target has that texture coordinate.
constexpr Vec2 PositionOf(Vec2 coord) {
    return {2 * coord.x - 1, 2 * coord.y - 1};
}

constexpr Quad PositionsOf(const Quad& coords) {
    return {PositionOf(coords[0]), PositionOf(coords[1]), PositionOf(coords[2]), PositionOf(coords[3])};
}

// The corners of a rectangle in the order of a front-facing fan.
constexpr Quad CoordsOf(const Rect& rect, Size size) {
    return {CoordOf({rect.x, rect.y}, size), CoordOf({rect.right(), rect.y}, size),
            CoordOf({rect.right(), rect.bottom()}, size), CoordOf({rect.x, rect.bottom()}, size)};
}

// The size of a texel in texture coordinates.
constexpr Vec2 TexelOf(Size size) {
    return CoordOf({1, 1}, size);
}

// A byte as a share of 255.
constexpr float UnitOf(int byte) {
    return static_cast<float>(byte) / 255;
}

// Takes the pixels of one size to those of another.
class PixelScale {
public:
    PixelScale(Size from, Size to)
        : x_((int64_t{to.width} << 16) / from.width), y_((int64_t{to.height} << 16) / from.height) {}

    Point operator()(Point point) const { return {Scaled(point.x, x_), Scaled(point.y, y_)}; }
    Rect operator()(const Rect& rect) const {
        return Rect::At((*this)(rect.origin()), {Scaled(rect.width, x_), Scaled(rect.height, y_)});
    }

private:
    static int32_t Scaled(int32_t value, int64_t factor) { return static_cast<int32_t>((value * factor) >> 16); }

    int64_t x_;  // Q16.
    int64_t y_;
};

}  // namespace zel::gpudraw
