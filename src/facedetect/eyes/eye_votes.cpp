/*
 * Lets every candidate window stamp votes around its centre on a coarse map, then reads off up to
 * two peaks that lie far enough apart. Each peak is mapped back to crop pixels, where the
 * candidates that contain it are averaged into one box. The scores play no part in the votes; they
 * only choose whose size the box takes. The boxes leave VoteForEyes in order of strength, and
 * AssignEyeSlots then reorders them by position, so it has to run second.
 */
#include "facedetect/eyes/eye_votes.h"

#include <cstdlib>
#include <optional>

#include "common/plane.h"
#include "facedetect/boxes.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kMapSide = 66;                    // Cells along the crop's longer side.
// About 18 cells: a peak 18 cells straight across gives 324 and is too close, one 19 cells away
// gives 361 and counts.
constexpr int32_t kLeastSquaredPeakDistance = 325;  // In cells.

constexpr int32_t kStampSide = 9;
constexpr uint8_t kStamp[kStampSide][kStampSide] = {
    {8, 8, 8, 8, 8, 8, 8, 8, 8},           //
    {8, 16, 16, 16, 16, 16, 16, 16, 8},    //
    {8, 16, 32, 32, 32, 32, 32, 16, 8},    //
    {8, 16, 32, 128, 64, 128, 32, 16, 8},  //
    {8, 16, 32, 64, 128, 64, 32, 16, 8},   //
    {8, 16, 32, 128, 64, 128, 32, 16, 8},  //
    {8, 16, 32, 32, 32, 32, 32, 16, 8},    //
    {8, 16, 16, 16, 16, 16, 16, 16, 8},    //
    {8, 8, 8, 8, 8, 8, 8, 8, 8},
};
constexpr Point kStampOffset{-5, -5};

// Returns the cells that were touched.
Rect Stamp(Plane<int32_t> votes, Point cell) {
    const Rect stamp = Square(cell + kStampOffset, kStampSide);
    const Rect inside = Intersection(stamp, votes.bounds());
    // Indexing from the uncut stamp keeps the pattern in place where the map's edge cuts it: a
    // stamp that starts at x = -2 begins with its column 2.
    for (int32_t y = inside.y; y < inside.bottom(); ++y) {
        for (int32_t x = inside.x; x < inside.right(); ++x) votes.Row(y)[x] += kStamp[y - stamp.y][x - stamp.x];
    }
    return inside;
}

// The first of the cells with the most votes in their 3 x 3 neighbourhood, away from an earlier peak.
std::optional<Point> FindPeak(Plane<const int32_t> votes, const Rect& cells, std::optional<Point> earlier) {
    std::optional<Point> peak;
    int32_t most = 0;
    for (int32_t y = cells.y; y < cells.bottom(); ++y) {
        // Reads one cell beyond `cells` on every side, so the caller must keep that range off the
        // map's outermost cells.
        const auto columnSum = [&](int32_t x) { return votes.Row(y - 1)[x] + votes.Row(y)[x] + votes.Row(y + 1)[x]; };
        for (int32_t x = cells.x; x < cells.right(); ++x) {
            const int32_t sum = columnSum(x - 1) + columnSum(x) + columnSum(x + 1);
            // As `most` starts at 0, a neighbourhood without votes never becomes a peak, and of
            // equal sums the first in row order stays.
            if (sum <= most || (earlier && SquaredDistance({x, y}, *earlier) < kLeastSquaredPeakDistance)) continue;
            most = sum;
            peak = Point{x, y};
        }
    }
    return peak;
}

// At the mean centre of the candidates that contain `point`, and as large as the best of them.
Rect MeanBoxAround(const EyeCandidates& candidates, Point point) {
    const FdEyeCandidate* best = nullptr;
    Point doubledCentres;
    int32_t count = 0;
    for (const FdEyeCandidate& candidate : candidates) {
        const Rect& window = candidate.window;
        if (!Square(window.origin(), window.width + 1).Contains(point)) continue;
        doubledCentres = doubledCentres + window.origin() * 2 + Point{window.width, window.height};
        ++count;
        if (!best || candidate.score > best->score) best = &candidate;
    }
    if (!best) return {};
    const int32_t side = best->window.width;
    // Doubled centres put off the halving to the end: windows 40 wide at x = 10 and 14 sum to 60 +
    // 68 = 128, and (128 / 2 - 40) / 2 = 12.
    const auto start = [&](int32_t sum) { return std::max((sum / count - side) / 2, 0); };
    return Square({start(doubledCentres.x), start(doubledCentres.y)}, side);
}

}  // namespace

Result<EyeBoxes> VoteForEyes(Allocator& heap, const EyeCandidates& candidates, Size faceSize) {
    if (candidates.empty()) return EyeBoxes{};
    // Both factors are Q10, and the longer side must not be zero. For 132 pixels they are 512 and
    // 2048, so a centre at pixel 40 votes for cell 20, and a peak at cell 20 leads back to pixel
    // 40.
    const int32_t cellsPerPixel = kMapSide * kOneQ10 / faceSize.longerSide();
    const int32_t pixelsPerCell = faceSize.longerSide() * kOneQ10 / kMapSide;
    const Size mapSize{MulQ10(faceSize.width, cellsPerPixel), MulQ10(faceSize.height, cellsPerPixel)};
    ZEL_TRY_ASSIGN(const OwnedPlane<int32_t> votes, OwnedPlane<int32_t>::CreateZeroed(heap, mapSize));

    std::optional<Rect> voted;
    for (const FdEyeCandidate& candidate : candidates) {
        const Point centre = CentreQ10(candidate.window);
        const Point cell = ToWholePixels({MulQ10(centre.x, cellsPerPixel), MulQ10(centre.y, cellsPerPixel)});
        const Rect touched = Stamp(votes.view(), cell);
        voted = voted ? Union(*voted, touched) : touched;
    }

    // `voted` has a value because the list is not empty. The extra cell takes in places whose
    // neighbourhood only just reaches a vote. In a map 66 cells wide the last column tried is 64,
    // which leaves column 65 to be read as its neighbour.
    const Rect cells = Intersection(voted->GrownBy(1, 1), Rect::FromEdges(2, 2, mapSize.width - 1, mapSize.height - 1));
    EyeBoxes boxes{};
    std::optional<Point> peak;
    for (Rect& box : boxes) {
        // The first round has no earlier peak to avoid, the second avoids the first one. Without a
        // further peak the remaining boxes stay zero.
        peak = FindPeak(votes.view(), cells, peak);
        if (!peak) break;
        box = MeanBoxAround(candidates, {MulQ10(peak->x, pixelsPerCell), MulQ10(peak->y, pixelsPerCell)});
    }
    return boxes;
}

EyeBoxes AssignEyeSlots(const EyeBoxes& boxes, int32_t yaw, int32_t faceWidth) {
    const auto& [first, second] = boxes;
    if (first.empty() || second.empty()) {
        const bool isLeft = std::abs(yaw) == 90 ? yaw > 0 : first.centre().x <= faceWidth / 2;
        return isLeft ? EyeBoxes{first, {}} : EyeBoxes{Rect{}, first};
    }
    if (yaw == 90) return {Rect{}, first.centre().x < second.centre().x ? first : second};
    if (yaw == -90) return {first.centre().x >= second.centre().x ? first : second, Rect{}};
    // Boxes with equal centres keep their order of strength.
    return first.centre().x <= second.centre().x ? boxes : EyeBoxes{second, first};
}

}  // namespace zel::facedetect
