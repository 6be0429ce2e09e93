/*
 * Sweeps windows of four sizes over two circular regions of a face crop and appends the groups
 * that respond strongly enough to the caller's candidate list. The scale is set before each pair
 * of circles, because the window side and the step are derived from it. Each window whose centre
 * lies in the circle is judged together with its diagonal neighbours; their summed score decides
 * whether a candidate is kept and also feeds the total that may end the circle early.
 */
#include "facedetect/eyes/eye_search.h"

#include "facedetect/faces/responses.h"
#include "facedetect/square_rings.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kEyeScales[] = {2731, 2503, 2276, 2048};  // Windows of 48, 44, 40 and 36 pixels.

// Q10 fractions of the crop.
constexpr int32_t kEyeColumns[] = {307, 717};
constexpr int32_t kEyeRow = 280;
// Half the gap between the two columns, (717 - 307) / 2, so the two circles meet at the middle of
// the face without overlapping.
constexpr int32_t kSearchRadius = 205;
// Q10 fractions of the window.
constexpr int32_t kVideoStep = 123;
constexpr int32_t kStillStep = 61;

constexpr int32_t kCandidateThreshold = 100;
constexpr int32_t kVideoStopSum = 3200;
constexpr int32_t kStillStopSum = 6400;

// In Q10 crop pixels.
struct Circle {
    Point centre;
    int32_t radius;

    bool Contains(Point pixel) const {
        // A Q10 length times its whole part stays in Q10, and 64 bits hold the product: 20500
        // gives 20500 * 20 = 410000.
        const auto square = [](int64_t length) { return length * RoundShift(length, 10); };
        const Point offset = pixel * kOneQ10 - centre;
        return square(offset.x) + square(offset.y) < square(radius);
    }

    // In whole pixels.
    Rect Bounds() const {
        const int32_t reach = radius / kOneQ10 + 2;
        return Square(ToWholePixels(centre), 1).GrownBy(reach, reach);
    }
};

// Nothing unless the window at `corner` responds itself.
Responses JudgeWithNeighbours(WindowContext& windows, Point corner, int32_t side, int32_t distance) {
    Responses responses;
    const auto judge = [&](Point at) {
        return responses.Add(Square(at, side), FdClassifyEyeWindow(windows, at.x, at.y, kEyeSearchModel));
    };
    if (judge(corner)) {
        for (const Point offset : kDiagonalNeighbours) judge(corner + offset * distance);
    }
    return responses;
}

// Tries the windows whose centres lie in the circle.
void SearchCircle(WindowContext& windows, const Circle& circle, EyeSearchOptions options, EyeCandidates& candidates) {
    const int32_t side = MulQ10(kEyeWindowSize, windows.scale);
    const Point toCentre{side / 2, side / 2};
    // A 48 pixel window moves by about 48 * 123 / 1024 = 5.8 pixels in video and half that in a
    // still. The lower bound keeps the step from becoming zero.
    const int32_t step = std::max(MulQ10(side, options.video ? kVideoStep : kStillStep), 1);
    const int32_t stopSum = options.video ? kVideoStopSum : kStillStopSum;

    int32_t sum = 0;
    const Rect corners = circle.Bounds().MovedBy(toCentre * -1);
    SearchInSquareRings(ToWholePixels(circle.centre), step, corners, [&](Point corner) {
        if (!circle.Contains(corner + toCentre)) return false;
        const Responses responses = JudgeWithNeighbours(windows, corner, side, std::max(step / 2, 1));
        // Groups below the candidate threshold count too, as do those whose candidate finds no
        // memory. The sum starts afresh for each circle and window size.
        sum += responses.sum;
        if (responses.sum >= kCandidateThreshold) {
            if (const Result<FdEyeCandidate*> candidate = candidates.Append(); candidate.ok()) {
                (*candidate)->window = responses.best;
                (*candidate)->score = responses.sum;
            }
        }
        return options.stopEarly && sum > stopSum;
    });
}

}  // namespace

void FindEyeCandidates(WindowContext windows, Size faceSize, EyeSearchOptions options, EyeCandidates& candidates) {
    for (const int32_t scale : kEyeScales) {
        windows.SetScale(kEyeWindowSize, scale);
        for (const int32_t column : kEyeColumns) {
            const Circle circle{{column * faceSize.width, kEyeRow * faceSize.height}, kSearchRadius * faceSize.width};
            SearchCircle(windows, circle, options, candidates);
        }
    }
}

}  // namespace zel::facedetect
