// Points and affine maps of the plane. Pixel centres lie at whole coordinates; y runs down.
#pragma once

#include <cmath>
#include <numbers>

namespace corpus {

struct Vector {
    float x = 0;
    float y = 0;

    float Length() const { return std::sqrt(x * x + y * y); }

    friend Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector operator-(Vector a, Vector b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector operator*(float factor, Vector v) { return {factor * v.x, factor * v.y}; }
    friend float Dot(Vector a, Vector b) { return a.x * b.x + a.y * b.y; }
};

// The axes are where the unit vectors go, so a point p lands at p.x * xAxis + p.y * yAxis +
// origin. The defaults leave every point in place.
struct Affine {
    Vector xAxis{1, 0};
    Vector yAxis{0, 1};
    Vector origin;

    static Affine Shift(Vector offset) { return {.origin = offset}; }
    static Affine Scale(float x, float y) { return {{x, 0}, {0, y}}; }
    static Affine Scale(float factor) { return Scale(factor, factor); }
    static Affine Mirror(bool mirrored) { return Scale(mirrored ? -1 : 1, 1); }
    static Affine Shear(float slope) { return {{1, 0}, {slope, 1}}; }

    // Clockwise on screen.
    static Affine Turn(float degrees) {
        const float radians = degrees * std::numbers::pi_v<float> / 180;
        // With y running down, a positive angle takes right towards down: Turn(90) sends (1, 0) to
        // (0, 1).
        return {{std::cos(radians), std::sin(radians)}, {-std::sin(radians), std::cos(radians)}};
    }

    // Leaves the origin out, as a difference between two points must not be shifted.
    Vector Direction(Vector v) const { return v.x * xAxis + v.y * yAxis; }
    Vector operator()(Vector point) const { return Direction(point) + origin; }

    // `b` first, then `a`.
    friend Affine operator*(const Affine& a, const Affine& b) {
        // The order matters: Shift({5, 0}) * Scale(2) sends (1, 1) to (7, 2), the reverse product
        // sends it to (12, 2).
        return {a.Direction(b.xAxis), a.Direction(b.yAxis), a(b.origin)};
    }

    Affine Inverse() const {
        // The axes must not be parallel or zero, or this divides by zero.
        const float factor = 1 / (xAxis.x * yAxis.y - xAxis.y * yAxis.x);
        const Affine linear{factor * Vector{yAxis.y, -xAxis.y}, factor * Vector{-yAxis.x, xAxis.x}};
        // Undoes the steps backwards: the shift goes first, then the linear part.
        return linear * Shift(-1 * origin);
    }
};

}  // namespace corpus
