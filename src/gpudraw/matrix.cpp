/*
 * Builds, multiplies and inverts 4 by 4 matrices stored by column, so that an element sits at
 * column * kSide + row. In a product the right factor acts first, and the order of the factors
 * below depends on that. ViewMatrix and FlippedForWindow compose views from simple turns and
 * flips, while ViewOfTexture derives one by inverting a texture matrix.
 */
#include "gpudraw/matrix.h"

#include <cmath>
#include <limits>

#include "gpudraw/gpudraw.h"

namespace zel::gpudraw {
namespace {

constexpr int kSide = 4;

// Takes (x, y) to (xx x + yx y + shiftX, xy x + yy y + shiftY).
constexpr Matrix Affine(float xx, float xy, float yx, float yy, float shiftX = 0, float shiftY = 0) {
    // Each group of four is a column, which puts the shift in elements 12 and 13.
    return {xx, xy, 0, 0, yx, yy, 0, 0, 0, 0, 1, 0, shiftX, shiftY, 0, 1};
}

constexpr Matrix kNegateX = Affine(-1, 0, 0, 1);
constexpr Matrix kNegateY = Affine(1, 0, 0, -1);
// Takes y to 1 - y, which keeps coordinates within 0 to 1.
constexpr Matrix kFlipCoords = Affine(1, 0, 0, -1, 0, 1);
constexpr Matrix kCoordsToClip = Affine(2, 0, 0, 2, -1, -1);
constexpr Matrix kClipToCoords = Affine(0.5f, 0, 0, 0.5f, 0.5f, 0.5f);

double Cofactor(const Matrix& matrix, int row, int column) {
    // Skips the given row and column: with row 1, i = 0, 1, 2 reads rows 0, 2, 3.
    const auto minor = [&](int i, int j) -> double { return matrix[(j + (j >= column)) * kSide + i + (i >= row)]; };
    const double determinant = minor(0, 0) * (minor(1, 1) * minor(2, 2) - minor(1, 2) * minor(2, 1)) -
                               minor(0, 1) * (minor(1, 0) * minor(2, 2) - minor(1, 2) * minor(2, 0)) +
                               minor(0, 2) * (minor(1, 0) * minor(2, 1) - minor(1, 1) * minor(2, 0));
    return (row + column) % 2 == 0 ? determinant : -determinant;
}

Matrix Turn(int32_t orientation) {
    switch (orientation) {
        case kDrawTurnClockwise:
            // Takes (0, 1) to (1, 0).
            return Affine(0, -1, 1, 0);
        case kDrawTurnHalf:
            return Affine(-1, 0, 0, -1);
        case kDrawTurnCounterClockwise:
            return Affine(0, 1, -1, 0);
        default:
            return kIdentityMatrix;
    }
}

}  // namespace

Matrix Multiply(const Matrix& left, const Matrix& right) {
    Matrix product{};
    for (int column = 0; column < kSide; ++column) {
        for (int row = 0; row < kSide; ++row) {
            for (int i = 0; i < kSide; ++i) {
                product[column * kSide + row] += left[i * kSide + row] * right[column * kSide + i];
            }
        }
    }
    return product;
}

std::optional<Matrix> InvertMatrix4x4(const Matrix& matrix) {
    double determinant = 0;
    // Expands along column 0, whose elements are the first four of the array.
    for (int row = 0; row < kSide; ++row) determinant += matrix[row] * Cofactor(matrix, row, 0);
    if (determinant == 0) return std::nullopt;

    Matrix inverse;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            // The inverse is the transposed cofactor matrix over the determinant, hence the
            // swapped index in the store below.
            const double element = Cofactor(matrix, row, column) / determinant;
            // Written as a negation so that NaN fails too; a NaN determinant passes the test for
            // zero above.
            if (!(std::abs(element) <= std::numeric_limits<float>::max())) return std::nullopt;
            inverse[row * kSide + column] = static_cast<float>(element);
        }
    }
    return inverse;
}

Matrix ViewMatrix(bool mirrored, int32_t orientation) {
    // Mirrors first and turns afterwards; the other order would give a different picture for
    // quarter turns.
    return mirrored ? Multiply(Turn(orientation), kNegateX) : Turn(orientation);
}

Matrix FlippedForWindow(const Matrix& view) {
    return Multiply(view, kNegateY);
}

std::optional<Matrix> ViewOfTexture(const Matrix& textureMatrix, bool intoWindow) {
    // A texture target has its y flipped before the texture matrix applies, a window does not.
    // With an identity texture matrix, the window's view comes out as the identity.
    const std::optional<Matrix> inverse =
        InvertMatrix4x4(intoWindow ? textureMatrix : Multiply(textureMatrix, kFlipCoords));
    if (!inverse) return std::nullopt;
    // The inverse works on coordinates from 0 to 1, a view on positions from -1 to 1.
    return Multiply(kCoordsToClip, Multiply(*inverse, kClipToCoords));
}

}  // namespace zel::gpudraw
