/*
 * Applies rows of integer weights to a descriptor vector and turns the results into point moves, a
 * global transform or a score. Every row ends in a bias, and the callers differ in how far they
 * shift the sum of products to bring it to the bias's scale. Results are limited before they reach
 * the points, so an extreme estimate cannot throw a point arbitrarily far. The weights must hold
 * as many rows as the caller reads: two per point, kGlobalStepRows, or one.
 */
#include "landmarks/regression.h"

#include <algorithm>

#include "landmarks/angles.h"

namespace zel::landmarks {
namespace {

// One row of weights applied: the sum of the products and the bias are scaled differently by each caller.
struct RowResult {
    int64_t sum;
    int32_t bias;
};

RowResult ApplyRow(std::span<const int16_t> descriptors, std::span<const int16_t> weights, size_t row) {
    // A row is one weight per descriptor value followed by the bias. With 3 values a row is 4
    // long, so row 2 starts at index 8.
    const std::span<const int16_t> values = weights.subspan(row * (descriptors.size() + 1), descriptors.size() + 1);
    return {DotProduct(descriptors, values), values.back()};
}

int32_t SumOfProducts(const int16_t* values, const int16_t* weights, size_t count) {
    int32_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum += values[i] * weights[i];
    return sum;
}

int32_t Limit(int64_t value, int32_t limit) {
    // Clamped while still 64 bits wide, so a huge estimate ends at the limit and does not wrap.
    return static_cast<int32_t>(std::clamp<int64_t>(value, -limit, limit));
}

}  // namespace

int64_t DotProduct(std::span<const int16_t> descriptors, std::span<const int16_t> weights) {
    constexpr size_t kRun = 256;  // So many products of a weight and a value of up to 256 fit into 32 bits.
    int64_t sum = 0;
    size_t done = 0;
    for (; done + kRun <= descriptors.size(); done += kRun) {
        sum += SumOfProducts(descriptors.data() + done, weights.data() + done, kRun);
    }
    return sum + SumOfProducts(descriptors.data() + done, weights.data() + done, descriptors.size() - done);
}

void FfdRegressStep(std::span<Point> points, std::span<const int16_t> descriptors, std::span<const int16_t> weights,
                    int shift, bool mirrored) {
    const auto move = [&](size_t row) {
        const RowResult result = ApplyRow(descriptors, weights, row);
        // The bias is already in Q10 pixels, so only the sum is shifted. With a shift of 22 it
        // drops 12 bits: 40960 becomes 10, about a hundredth of a pixel.
        return (result.sum >> (shift - kPixelBits)) + result.bias;
    };
    for (size_t i = 0; i < points.size(); ++i) {
        // All x rows come before the y rows: with 5 points, point 1 uses rows 1 and 6.
        const int64_t moveX = move(i), moveY = move(points.size() + i);
        points[i] = LimitedPoint(points[i].x + (mirrored ? -moveX : moveX), points[i].y + moveY);
    }
}

Point GlobalStepCentre(PoseClass pose) {
    // In Q10 pixels. The left and right variants mirror each other: their x values add up to
    // 130048, which is 127 pixels, the last column of a crop 128 wide.
    switch (pose) {
        case PoseClass::kSemiProfileLeft:
            return {51415, 59392};
        case PoseClass::kSemiProfileRight:
            return {78633, 59392};
        case PoseClass::kProfileLeft:
            return {54974, 61469};
        case PoseClass::kProfileRight:
            return {75074, 61469};
        default:
            return {65090, 58680};
    }
}

void FfdGlobalStep(Shape& points, std::span<const int16_t> descriptors, std::span<const int16_t> weights, int shift,
                   PoseClass pose) {
    // In Q16: degrees, two changes of scale, and pixels in x and y.
    std::array<int64_t, kGlobalStepRows> estimates;
    for (size_t row = 0; row < estimates.size(); ++row) {
        const RowResult result = ApplyRow(descriptors, weights, row);
        // The biases are in Q13, so 8 times the bias brings them to Q16: 8192 becomes 65536, a
        // whole unit.
        estimates[row] = (result.sum >> (shift - 16)) + 8 * result.bias;
    }
    const auto [degrees, growthX, growthY, moveX, moveY] = estimates;
    const int32_t side = IsMirrored(pose) ? -1 : 1;
    // A mirrored pose flips the turn and the x move, but not the scales or the y move. The limit
    // of 1536 is 12 degrees, so an estimate of 20 degrees, 2560, is cut to that.
    const Rotation rotation(side * Limit(degrees >> (16 - kAngleBits), kMaxGlobalTurn));
    // The limit is a fifth of 65536, so each axis scales by about 0.8 to 1.2.
    const int64_t scaleX = 65536 + Limit(growthX, kMaxGlobalScale), scaleY = 65536 + Limit(growthY, kMaxGlobalScale);
    const Point centre = GlobalStepCentre(pose);
    // Q16 becomes Q10 by dropping 6 bits; the limit of 13056 is then 12.75 pixels.
    const Point movedCentre =
        centre + Point{side * Limit(moveX >> 6, kMaxGlobalShift), Limit(moveY >> 6, kMaxGlobalShift)};

    for (Point& point : PointsOf(points, kRegressed)) {
        const Point turned = rotation.Apply(point - centre);
        // The turn comes first, so the two scales act along the crop's axes and not along the
        // tilted face's.
        point = LimitedPoint(movedCentre.x + (turned.x * scaleX >> 16), movedCentre.y + (turned.y * scaleY >> 16));
    }
}

int32_t FitScore(std::span<const int16_t> descriptors, std::span<const int16_t> weights) {
    const RowResult result = ApplyRow(descriptors, weights, 0);
    return static_cast<int32_t>((result.sum >> kScoreShift) + result.bias);
}

bool InSafeArea(std::span<const Point> points) {
    constexpr Rect kSafeArea = Rect::FromEdges(6, 6, 121, 121);
    // Tested on whole pixels after rounding. An empty set of points passes.
    return std::ranges::all_of(points, [&](Point point) { return kSafeArea.Contains(RoundToPixel(point)); });
}

}  // namespace zel::landmarks
