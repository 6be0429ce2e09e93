/*
 * Moves landmark points to where boosted detectors respond best. IntegrateCrop turns the crop into
 * running sums, from which MeasureHaar gets a rectangle's brightness in four reads. FfdHaarScore
 * adds up the votes of a detector's classifiers at one position, and FfdHaarWindowSearch scores a
 * window of positions around a point and settles on a weighted mean near the best.
 * FfdHaarPointRefine runs that search for the chosen parts of the face and changes the points in
 * place.
 */
#include "landmarks/boosted_search.h"

#include <algorithm>

namespace zel::landmarks {
namespace {

constexpr int32_t kMaxWindowSide = 9;

SearchWindow Capped(const SearchWindow& window, int32_t cropWidth) {
    // Capping columns and rows also keeps every candidate inside the fixed score table of the
    // search.
    const int32_t cap = cropWidth == kMediumCrop.width ? kMaxWindowSide : kMaxWindowSide - 1;
    return {std::min(window.left, cap), std::min(window.up, cap), std::min(window.columns, cap),
            std::min(window.rows, cap)};
}

}  // namespace

Result<OwnedPlane<int32_t>> IntegrateCrop(Allocator& allocator, GreyView crop) {
    ZEL_TRY_ASSIGN(OwnedPlane<int32_t> integral, OwnedPlane<int32_t>::Create(allocator, crop.size()));
    for (int32_t y = 0; y < crop.height; ++y) {
        const uint8_t* pixels = crop.Row(y);
        int32_t* sums = integral.view().Row(y);
        int32_t rowSum = 0;
        // The rows 1 2 and 3 4 become 1 3 and 4 10: first a running sum along the row, then the
        // finished row above is added. An int32_t holds the sum of about 8.4 million white pixels.
        for (int32_t x = 0; x < crop.width; ++x) sums[x] = rowSum += pixels[x];
        if (y == 0) continue;
        const int32_t* above = integral.view().Row(y - 1);
        for (int32_t x = 0; x < crop.width; ++x) sums[x] += above[x];
    }
    return integral;
}

HaarValue MeasureHaar(IntegralView integral, Point corner, const WeakClassifier& classifier) {
    const int32_t width = classifier.width, height = classifier.height;
    const Point before = corner + Point{classifier.x, classifier.y};
    // The integral has no leading row or column of zeros, so the rectangle's pixels begin one
    // right of and one below `before`, which must not be negative. A rectangle that comes too
    // close to the right or bottom edge measures as zero.
    if (before.x + width + 1 >= integral.width || before.y + height + 1 >= integral.height) return {};

    const int32_t* origin = &integral.At(before.x, before.y);
    const auto sumOf = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        const int32_t *upper = origin + top * integral.stride, *lower = origin + bottom * integral.stride;
        return lower[right] - lower[left] - upper[right] + upper[left];
    };
    // Each feature sets one part of the rectangle against the rest.
    const int32_t whole = sumOf(0, 0, width, height);
    // The part minus the rest, which is whole - part. A part of 70 in a whole of 100 gives 70 - 30
    // = 40.
    const auto against = [&](int32_t part) { return HaarValue{2 * part - whole, whole}; };
    switch (classifier.feature) {
        case HaarFeature::kLeftRight:
            // Halves and thirds round down, so a width of 5 sets two columns against three.
            return against(sumOf(0, 0, width / 2, height));
        case HaarFeature::kTopBottom:
            return against(sumOf(0, 0, width, height / 2));
        case HaarFeature::kDiagonal:
            return against(sumOf(0, 0, width / 2, height / 2) + sumOf(width / 2, height / 2, width, height));
        case HaarFeature::kMiddleThird:
            return against(sumOf(width / 3, 0, 2 * width / 3, height));
    }
    return {};
}

int32_t FfdHaarScore(IntegralView integral, Point corner, const BoostedDetector& detector) {
    int32_t score = detector.bias;
    for (const WeakClassifier& classifier : detector.classifiers) {
        const HaarValue value = MeasureHaar(integral, corner, classifier);
        // The contrast is compared with a share of the sum in 1/32768, multiplied out in 64 bits
        // to avoid both division and overflow. A threshold of 16383 becomes 16384, one half: with
        // a sum of 100, a contrast of 50 votes and 49 does not.
        const int64_t threshold = int64_t{classifier.threshold} + (classifier.threshold >= 0);
        // Without the test for zero, a black or unmeasured rectangle would vote, since 0 >= 0
        // holds.
        const bool votes = (value.sum != 0) & (int64_t{value.contrast} * 32768 >= value.sum * threshold);
        score += votes * classifier.vote;
    }
    return score;
}

Point FfdHaarWindowSearch(IntegralView integral, Point point, const BoostedDetector& detector) {
    const SearchWindow window = Capped(detector.window, integral.width);
    const Point pixel = RoundToPixel(point);
    // The candidate that leaves the point where it is. With left = 5 and columns = 9 it has index
    // 4, and the moves run from -4 to 4 pixels.
    const Point unmoved = {window.left - 1, window.up - 1};
    const Point firstCorner = pixel - unmoved - Point{kCornerToPoint, kCornerToPoint};
    // Drops candidates whose corner lies outside the crop: if firstCorner.x is -2, x starts at 2.
    const Rect candidates =
        Intersection({0, 0, window.columns, window.rows}, integral.bounds().MovedBy(Point{} - firstCorner));

    // Not initialised; only entries within `candidates` are written, so later reads must stay
    // within it too.
    std::array<std::array<int32_t, kMaxWindowSide>, kMaxWindowSide> scores;
    Point best;
    int32_t highest = INT32_MIN, lowest = INT32_MAX;
    for (int32_t y = candidates.y; y < candidates.bottom(); ++y) {
        for (int32_t x = candidates.x; x < candidates.right(); ++x) {
            const int32_t score = scores[y][x] = FfdHaarScore(integral, firstCorner + Point{x, y}, detector);
            // Among equal scores the last one visited wins, the lowest and then the rightmost.
            if (score >= highest) best = {x, y};
            highest = std::max(highest, score);
            lowest = std::min(lowest, score);
        }
    }

    // Five by three candidates around the best in a wide window, otherwise three by three, less at
    // the borders.
    const Rect around = Intersection(Rect::At(best, {1, 1}).GrownBy(window.columns > 5 ? 2 : 1, 1), candidates);
    int64_t total = 0, momentX = 0, momentY = 0;
    for (int32_t y = around.y; y < around.bottom(); ++y) {
        for (int32_t x = around.x; x < around.right(); ++x) {
            // Measured from the lowest score, so that no weight is negative even when scores are.
            const int64_t weight = int64_t{scores[y][x]} - lowest;
            total += weight;
            momentX += weight * x;
            momentY += weight * y;
        }
    }
    // Happens when all scores are equal or no candidate was left; the division below needs a total
    // above 0.
    if (total == 0) return point;

    const auto settle = [&](int32_t coordinate, int32_t rounded, int64_t moment, int32_t unmovedIndex) {
        constexpr int32_t kSteps = 32;  // To a pixel.
        // Truncated to 1/32 pixel. A mean index of 4.3 gives 137 steps; less the 128 of unmoved
        // index 4, the move is 9/32 pixel.
        const int32_t move = static_cast<int32_t>(moment * kSteps / total) * (kPixel / kSteps) - unmovedIndex * kPixel;
        // No move keeps the coordinate with its fraction of a pixel; any other move counts from
        // the rounded pixel. Each axis decides for itself.
        return move == 0 ? coordinate : rounded * kPixel + move;
    };
    return {settle(point.x, pixel.x, momentX, unmoved.x), settle(point.y, pixel.y, momentY, unmoved.y)};
}

void FfdHaarPointRefine(IntegralView integral, const BoostedDetectors& detectors, BoostedParts parts, Shape& points) {
    for (size_t i = 0; i < kBoostedUpperPoints.size(); ++i) {
        const int index = kBoostedUpperPoints[i];
        if (index < kBothEyes.first ? parts.brows : parts.eyes) {
            // Detectors are matched by place in kBoostedUpperPoints, not by point index, so the
            // two lists must keep the same order.
            points[index] = FfdHaarWindowSearch(integral, points[index], detectors.upper[i]);
        }
    }
    if (!parts.lips) return;
    // A span into `points`, so assigning to it moves the shape's own lip points.
    const std::span<Point> lips = PointsOf(points, kOuterLips);
    for (size_t i = 0; i < lips.size(); ++i) lips[i] = FfdHaarWindowSearch(integral, lips[i], detectors.lips[i]);
}

}  // namespace zel::landmarks
