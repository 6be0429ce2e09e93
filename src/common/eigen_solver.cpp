// Householder reduction to tridiagonal form, then the QL method with implicit shifts (the classic tred2 and tql2),
// in Q16 so that every platform finds the same axes.
#include "common/eigen_solver.h"

#include <algorithm>
#include <compare>
#include <utility>

#include "common/fixed_point.h"

namespace zel {
namespace {

constexpr int kOrder = 3;
constexpr int kMaxSweepsPerValue = 30;  // Two or three suffice unless rounding keeps the iteration alive.

// A Q16 number whose arithmetic wraps instead of overflowing, and whose division by zero gives zero.
struct Q16 {
    int64_t raw = 0;

    static Q16 FromBits(uint64_t bits) { return {static_cast<int64_t>(bits)}; }
    uint64_t bits() const { return static_cast<uint64_t>(raw); }

    auto operator<=>(const Q16&) const = default;
    Q16 operator-() const { return FromBits(0 - bits()); }
    Q16 operator+(Q16 other) const { return FromBits(bits() + other.bits()); }
    Q16 operator-(Q16 other) const { return FromBits(bits() - other.bits()); }
    Q16 operator*(Q16 other) const { return {FromBits(bits() * other.bits()).raw >> 16}; }
    Q16 operator/(Q16 divisor) const {
        if (divisor.raw == 0) return {};
        const Q16 scaled = FromBits(bits() << 16);
        return divisor.raw == -1 ? -scaled : Q16{scaled.raw / divisor.raw};
    }
    Q16& operator+=(Q16 other) { return *this = *this + other; }
    Q16& operator-=(Q16 other) { return *this = *this - other; }
};

constexpr Q16 kZero{0};
constexpr Q16 kOne{1 << 16};

Q16 Abs(Q16 value) {
    return value < kZero ? -value : value;
}

Q16 Sqrt(Q16 value) {
    return value > kZero ? Q16{IntSqrt(value.bits() << 16)} : kZero;
}

// Never zero, as the callers divide by it.
Q16 Hypot(Q16 a, Q16 b) {
    constexpr uint64_t kLargestSquarable = 3037000499;  // Two such squares still fit in 64 bits.
    const uint64_t first = Abs(a).bits();
    const uint64_t second = Abs(b).bits();
    const uint64_t larger = std::max(first, second);
    if (larger > kLargestSquarable) return Q16::FromBits(larger);
    return {std::max<int64_t>(IntSqrt(first * first + second * second), 1)};
}

class Solver {
public:
    explicit Solver(const Matrix3Q16& matrix) {
        for (int row = 0; row < kOrder; ++row) {
            for (int column = 0; column < kOrder; ++column) vectors_[row][column] = {matrix[row][column]};
        }
    }

    EigenSystem Solve() {
        Tridiagonalize();
        AccumulateReflections();
        Diagonalize();
        SortAscending();

        EigenSystem system{};
        for (int row = 0; row < kOrder; ++row) {
            system.values[row] = diagonal_[row].raw;
            for (int column = 0; column < kOrder; ++column) system.vectors[row][column] = vectors_[row][column].raw;
        }
        return system;
    }

private:
    // While it runs, diagonal_ holds the row being reduced; afterwards the norm of each row's reflection.
    void Tridiagonalize() {
        diagonal_ = vectors_[kOrder - 1];
        for (int row = kOrder - 1; row > 0; --row) {
            Q16 scale;
            for (int k = 0; k < row; ++k) scale += Abs(diagonal_[k]);

            Q16 norm;
            if (scale == kZero) {
                offDiagonal_[row] = diagonal_[row - 1];
                for (int k = 0; k < row; ++k) vectors_[k][row] = kZero;
            } else {
                norm = BuildReflection(row, scale);
                ApplyReflection(row, norm);
            }
            for (int k = 0; k < row; ++k) {
                diagonal_[k] = vectors_[row - 1][k];
                vectors_[row][k] = kZero;
            }
            diagonal_[row] = norm;
        }
    }

    // Turns the first `row` entries of diagonal_ into the Householder vector; returns half its squared length.
    Q16 BuildReflection(int row, Q16 scale) {
        Q16 squaredLength;
        for (int k = 0; k < row; ++k) {
            diagonal_[k] = diagonal_[k] / scale;
            squaredLength += diagonal_[k] * diagonal_[k];
        }
        const Q16 last = diagonal_[row - 1];
        const Q16 length = last > kZero ? -Sqrt(squaredLength) : Sqrt(squaredLength);
        offDiagonal_[row] = scale * length;
        diagonal_[row - 1] = last - length;
        return squaredLength - last * length;
    }

    // Reflects the leading size x size block (its lower triangle) and stores the vector in column `size`.
    void ApplyReflection(int size, Q16 norm) {
        const Row& reflection = diagonal_;
        Row image{};
        for (int j = 0; j < size; ++j) {
            vectors_[j][size] = reflection[j];
            image[j] += vectors_[j][j] * reflection[j];
            for (int k = j + 1; k < size; ++k) {
                image[j] += vectors_[k][j] * reflection[k];
                image[k] += vectors_[k][j] * reflection[j];
            }
        }
        Q16 overlap;
        for (int j = 0; j < size; ++j) {
            image[j] = image[j] / norm;
            overlap += image[j] * reflection[j];
        }
        const Q16 correction = overlap / (norm + norm);
        for (int j = 0; j < size; ++j) image[j] -= correction * reflection[j];
        for (int j = 0; j < size; ++j) {
            for (int k = j; k < size; ++k) vectors_[k][j] -= reflection[j] * image[k] + image[j] * reflection[k];
        }
    }

    // Multiplies the stored reflections into one orthogonal matrix and moves the diagonal into diagonal_.
    void AccumulateReflections() {
        Row& lastRow = vectors_[kOrder - 1];
        for (int i = 0; i < kOrder - 1; ++i) {
            lastRow[i] = std::exchange(vectors_[i][i], kOne);
            const Q16 norm = diagonal_[i + 1];
            for (int j = 0; j <= i && norm != kZero; ++j) {
                Q16 overlap;
                for (int k = 0; k <= i; ++k) overlap += vectors_[k][i + 1] * vectors_[k][j];
                for (int k = 0; k <= i; ++k) vectors_[k][j] -= overlap * (vectors_[k][i + 1] / norm);
            }
            for (int k = 0; k <= i; ++k) vectors_[k][i + 1] = kZero;
        }
        diagonal_ = std::exchange(lastRow, Row{kZero, kZero, kOne});
    }

    void Diagonalize() {
        offDiagonal_ = {offDiagonal_[1], offDiagonal_[2], kZero};
        Q16 totalShift;
        Q16 magnitude;
        for (int first = 0; first < kOrder; ++first) {
            magnitude = std::max(magnitude, Abs(diagonal_[first]) + Abs(offDiagonal_[first]));
            const auto isNegligible = [&](int index) { return Abs(offDiagonal_[index]).raw <= magnitude.raw >> 16; };

            int last = first;
            while (last < kOrder - 1 && !isNegligible(last)) ++last;
            for (int sweep = 0; last > first && sweep < kMaxSweepsPerValue && !isNegligible(first); ++sweep) {
                totalShift += ShiftDiagonal(first);
                Sweep(first, last);
            }
            diagonal_[first] += totalShift;
            offDiagonal_[first] = kZero;
        }
    }

    // Subtracts the eigenvalue of the 2 x 2 block at `first` that is nearer to its corner, and returns it.
    Q16 ShiftDiagonal(int first) {
        const Q16 corner = diagonal_[first];
        const Q16 coupling = offDiagonal_[first];
        const Q16 slope = (diagonal_[first + 1] - corner) / (coupling + coupling);
        const Q16 root = slope < kZero ? slope - Hypot(slope, kOne) : slope + Hypot(slope, kOne);
        diagonal_[first] = coupling / root;
        diagonal_[first + 1] = coupling * root;
        const Q16 shift = corner - diagonal_[first];
        for (int i = first + 2; i < kOrder; ++i) diagonal_[i] -= shift;
        return shift;
    }

    // One implicit QL step over the block first..last: a chain of plane rotations from the bottom up.
    void Sweep(int first, int last) {
        const Q16 secondDiagonal = diagonal_[first + 1];
        const Q16 secondCoupling = offDiagonal_[first + 1];
        Q16 pivot = diagonal_[last];
        Q16 cosine = kOne, previousCosine = kOne, earlierCosine = kOne;
        Q16 sine, previousSine;
        for (int i = last - 1; i >= first; --i) {
            earlierCosine = std::exchange(previousCosine, cosine);
            previousSine = sine;
            const Q16 turnedCoupling = cosine * offDiagonal_[i];
            const Q16 turnedPivot = cosine * pivot;
            const Q16 radius = Hypot(pivot, offDiagonal_[i]);
            offDiagonal_[i + 1] = sine * radius;
            sine = offDiagonal_[i] / radius;
            cosine = pivot / radius;
            pivot = cosine * diagonal_[i] - sine * turnedCoupling;
            diagonal_[i + 1] = turnedPivot + sine * (cosine * turnedCoupling + sine * diagonal_[i]);
            for (Row& row : vectors_) {
                const Q16 next = row[i + 1];
                row[i + 1] = sine * row[i] + cosine * next;
                row[i] = cosine * row[i] - sine * next;
            }
        }
        pivot = -sine * previousSine * earlierCosine * secondCoupling * offDiagonal_[first] / secondDiagonal;
        offDiagonal_[first] = sine * pivot;
        diagonal_[first] = cosine * pivot;
    }

    void SortAscending() {
        for (int i = 0; i < kOrder - 1; ++i) {
            const auto smallest = std::min_element(diagonal_.begin() + i, diagonal_.end()) - diagonal_.begin();
            std::swap(diagonal_[i], diagonal_[smallest]);
            for (Row& row : vectors_) std::swap(row[i], row[smallest]);
        }
    }

    using Row = std::array<Q16, kOrder>;
    Row diagonal_{};
    Row offDiagonal_{};
    std::array<Row, kOrder> vectors_{};
};

}  // namespace

EigenSystem DecomposeSymmetric(const Matrix3Q16& matrix) {
    return Solver(matrix).Solve();
}

}  // namespace zel
