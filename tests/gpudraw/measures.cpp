/*
 * Compares frames pixel by pixel through their Y, U and V accessors, so the storage format does
 * not matter. The functions share one walk over a rectangle and keep no state between calls. Where
 * several frames are compared, the first sets the bounds, so the others must be at least as large.
 * Some measures look at luma alone, while others take in chroma through ChangeAt.
 */
#include "measures.h"

#include <cmath>
#include <random>

#include "common/fixed_point.h"

namespace zel::test {
namespace {

using photo::Frame;

template <typename Visit>
void ForEachPixel(const Rect& area, Visit visit) {
    // Right and bottom edges are exclusive, so an empty area visits nothing. Rows go from top to
    // bottom, which fixes the order in which WithGrain draws its random numbers.
    for (int y = area.y; y < area.bottom(); ++y) {
        for (int x = area.x; x < area.right(); ++x) visit(x, y);
    }
}

std::array<int, 3> ChangeAt(const Frame& before, const Frame& after, int x, int y) {
    return {after.Y(x, y) - before.Y(x, y), after.U(x, y) - before.U(x, y), after.V(x, y) - before.V(x, y)};
}

}  // namespace

int LargestDifference(const Frame& a, const Frame& b) {
    int largest = 0;
    ForEachPixel(BoundsOf(a), [&](int x, int y) {
        for (const int change : ChangeAt(a, b, x, y)) largest = std::max(largest, std::abs(change));
    });
    return largest;
}

Rect ChangedArea(const Frame& a, const Frame& b, int tolerance) {
    Rect area;
    ForEachPixel(BoundsOf(a), [&](int x, int y) {
        if (std::abs(a.Y(x, y) - b.Y(x, y)) <= tolerance) return;
        // The first changed pixel replaces the empty start, so the default origin cannot stretch
        // the result. Changes at (3, 4) and (7, 5) give {3, 4, 5, 2}.
        area = area.empty() ? Rect{x, y, 1, 1} : Union(area, {x, y, 1, 1});
    });
    return area;
}

Shift MeanShift(const Frame& before, const Frame& after, const Rect& area) {
    Shift shift;
    const auto pixels = static_cast<double>(area.area());
    ForEachPixel(area, [&](int x, int y) {
        const auto [luma, u, v] = ChangeAt(before, after, x, y);
        // Dividing inside the walk means that an empty area gives a zero shift and no division by
        // zero.
        shift = {shift.y + luma / pixels, shift.u + u / pixels, shift.v + v / pixels};
    });
    return shift;
}

double LumaPsnr(const Frame& a, const Frame& b) {
    double squares = 0;
    ForEachPixel(BoundsOf(a), [&](int x, int y) { squares += std::pow(a.Y(x, y) - b.Y(x, y), 2); });
    // An error of 1 in every luma gives about 48.1 dB. Equal frames divide by zero in floating
    // point and give infinity, which passes any lower bound.
    return 10 * std::log10(255.0 * 255.0 * static_cast<double>(BoundsOf(a).area()) / squares);
}

double ChangeCorrelation(const Frame& original, const Frame& a, const Frame& b) {
    double sumA = 0, sumB = 0, squaresA = 0, squaresB = 0, products = 0;
    ForEachPixel(BoundsOf(original), [&](int x, int y) {
        const auto changeA = ChangeAt(original, a, x, y);
        const auto changeB = ChangeAt(original, b, x, y);
        for (size_t i = 0; i < changeA.size(); ++i) {
            sumA += changeA[i];
            sumB += changeB[i];
            squaresA += changeA[i] * changeA[i];
            squaresB += changeB[i] * changeB[i];
            products += changeA[i] * changeB[i];
        }
    });
    const double count = 3.0 * static_cast<double>(BoundsOf(original).area());
    // Pearson's correlation, with the three channels pooled as one series. If `a` or `b` equals
    // the original, this is 0 / 0 and gives NaN.
    return (products - sumA * sumB / count) /
           std::sqrt((squaresA - sumA * sumA / count) * (squaresB - sumB * sumB / count));
}

double FineDetail(const Frame& frame, const Rect& area) {
    double squares = 0;
    ForEachPixel(area, [&](int x, int y) {
        // Reads one pixel beyond `area` on each side. The division by 4.0 below keeps quarters:
        // neighbours 10, 10, 10 and 11 average 10.25.
        const int around = frame.Y(x - 1, y) + frame.Y(x + 1, y) + frame.Y(x, y - 1) + frame.Y(x, y + 1);
        squares += std::pow(frame.Y(x, y) - around / 4.0, 2);
    });
    return std::sqrt(squares / static_cast<double>(area.area()));
}

Frame WithGrain(Frame frame, int amplitude, unsigned seed) {
    std::mt19937 random(seed);
    ForEachPixel(BoundsOf(frame), [&](int x, int y) {
        // With amplitude 3 the remainder is 0 to 6 and the grain -3 to 3. The cast comes before
        // the subtraction, which would wrap round in unsigned arithmetic. Near black and white the
        // clamp cuts the grain short.
        frame.Y(x, y) = ClampToByte(frame.Y(x, y) + static_cast<int>(random() % (2 * amplitude + 1)) - amplitude);
    });
    return frame;
}

}  // namespace zel::test
