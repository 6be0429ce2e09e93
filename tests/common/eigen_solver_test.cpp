/*
 * Checks the fixed-point decomposition of symmetric 3 x 3 matrices by putting the matrix together
 * again from its eigenvalues and axes. Random matrices of low rank, a diagonal one with a known
 * answer, and entries far beyond the useful range are tried.
 */
#include "common/eigen_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace zel {
namespace {

// 1.0 in a format with 16 fractional bits; dividing by it gives the real value.
constexpr double kOne = 65536.0;

void ExpectDecomposes(const Matrix3Q16& matrix, double axisTolerance) {
    const EigenSystem system = DecomposeSymmetric(matrix);
    EXPECT_LE(system.values[0], system.values[1]);
    EXPECT_LE(system.values[1], system.values[2]);

    // Grows with the largest eigenvalue, as the error of the rebuilt entries does: a value of 1000
    // allows 2.02.
    const double tolerance = 0.02 + 0.002 * system.values[2] / kOne;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            double rebuilt = 0;
            double overlap = 0;
            for (int k = 0; k < 3; ++k) {
                // Axis k is column k of `vectors`. The sum over k of value times axis times its
                // transpose gives the matrix back, and the products of the columns with each other
                // must give the identity.
                rebuilt += system.vectors[row][k] / kOne * system.values[k] / kOne * system.vectors[column][k] / kOne;
                overlap += system.vectors[k][row] / kOne * system.vectors[k][column] / kOne;
            }
            EXPECT_NEAR(rebuilt, matrix[row][column] / kOne, tolerance);
            EXPECT_NEAR(overlap, row == column ? 1 : 0, axisTolerance);
        }
    }
}

TEST(EigenSolver, DecomposesCovariancesOfAnyRank) {
    std::mt19937 random(1);
    for (int trial = 0; trial < 400; ++trial) {
        Matrix3Q16 matrix{};
        // Adds up to three outer products of a direction with itself, so the rank is at most trial
        // % 4 and every fourth matrix is zero. The first direction is the longest, as in a point
        // cloud with one main axis.
        for (int rank = 0; rank < trial % 4; ++rank) {
            const int reach = rank == 0 ? 70 : 12;
            std::array<int, 3> direction{};
            for (int& component : direction) component = static_cast<int>(random() % (2 * reach)) - reach;
            for (int i = 0; i < 9; ++i) matrix[i / 3][i % 3] += direction[i / 3] * direction[i % 3] * 65536;
        }
        SCOPED_TRACE(trial);
        // Axes without any variance are made from rounding noise, and only roughly of unit length.
        ExpectDecomposes(matrix, trial % 4 == 1 ? 0.25 : 0.005);
    }
}

TEST(EigenSolver, SortsTheAxesOfADiagonalMatrix) {
    const EigenSystem system = DecomposeSymmetric({{{9 << 16, 0, 0}, {0, 1 << 16, 0}, {0, 0, 4 << 16}}});
    EXPECT_EQ(system.values, (Vector3Q16{1 << 16, 4 << 16, 9 << 16}));
    // The values 1, 4 and 9 belong to y, z and x, so the columns are the unit vectors of these
    // axes in that order.
    EXPECT_EQ(system.vectors, (Matrix3Q16{{{0, 0, 65536}, {65536, 0, 0}, {0, 65536, 0}}}));
}

TEST(EigenSolver, EndsOnEntriesFarOutOfRange) {
    std::mt19937_64 random(2);
    for (int trial = 0; trial < 2000; ++trial) {
        Matrix3Q16 matrix{};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column <= row; ++column) {
                // Shifts of 0 to 63 bits run from entries that fill 64 bits down to 0 and -1.
                // Writing both halves at once keeps the matrix symmetric.
                matrix[row][column] = matrix[column][row] = static_cast<int64_t>(random()) >> (trial % 64);
            }
        }
        const EigenSystem system = DecomposeSymmetric(matrix);
        // Arithmetic on such entries has no exact result to compare with, so the test asks that
        // the solver returns and that the first value does not exceed the last.
        EXPECT_LE(system.values[0], system.values[2]);
    }
}

}  // namespace
}  // namespace zel
