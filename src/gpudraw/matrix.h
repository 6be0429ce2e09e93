// The matrices that place a frame in its target.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace zel::gpudraw {

// Column by column, as GL takes it.
using Matrix = std::array<float, 16>;

inline constexpr Matrix kIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Matrix Multiply(const Matrix& left, const Matrix& right);

// Nothing when the matrix is singular or not finite.
std::optional<Matrix> InvertMatrix4x4(const Matrix& matrix);

// Whether it mirrors the plane, and so turns front faces into back faces.
constexpr bool Mirrors(const Matrix& matrix) {
    return matrix[0] * matrix[5] - matrix[1] * matrix[4] < 0;
}

// `orientation` is one of the kDrawTurn codes, or any other value for upright.
Matrix ViewMatrix(bool mirrored, int32_t orientation);

// The view of an upside-down frame: a window's rows run upwards, an image's downwards.
Matrix FlippedForWindow(const Matrix& view);

// The view that shows a texture as its `textureMatrix` asks, which maps the coordinates of a window to those of the
// texture. Nothing when that is singular.
std::optional<Matrix> ViewOfTexture(const Matrix& textureMatrix, bool intoWindow);

}  // namespace zel::gpudraw
