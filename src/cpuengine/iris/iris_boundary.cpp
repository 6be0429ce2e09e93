#include "cpuengine/iris/iris_boundary.h"

#include <algorithm>

namespace zel::cpuengine {
namespace {

constexpr int32_t kSampleRows = 5;
constexpr int32_t kSampleRowStep = kPatchWidth / 20;
constexpr int32_t kRowsAboveDarkest = 3;
constexpr int32_t kSearchRadius = 5;
constexpr int32_t kTraceRadius = 4;

// The sign of the response at an arc: the iris is the darker side.
enum Arc : int32_t { kLeftArc = -1, kRightArc = 1 };

struct Edge {
    Point position;
    int32_t strength = 0;  // 0: none.
};

// Among the columns `first` to `last` of one row; the earlier of equals.
Edge StrongestEdge(Plane<const uint8_t> band, Arc arc, int32_t row, int32_t first, int32_t last, int32_t radius) {
    Edge best;
    for (int32_t x = std::max(first, 0); x <= std::min(last, band.width - 1); ++x) {
        const int32_t strength = arc * EdgeResponse(band.RowSpan(row), x, radius);
        if (strength > best.strength) best = {{x, row}, strength};
    }
    return best;
}

// Searches the outer fifth of the span, in a few rows from the darkest down: the upper lid hides the rest.
Edge FindStart(Plane<const uint8_t> band, Arc arc, int32_t darkestRow, IrisSpan span) {
    const int32_t length = span.right - span.left + 1;
    const int32_t first = arc == kLeftArc ? span.left : span.left + 4 * length / 5;
    const int32_t last = arc == kLeftArc ? span.left + length / 5 - 1 : span.right;
    Edge best;
    int32_t row = darkestRow - kRowsAboveDarkest;
    for (int32_t i = 0; i < kSampleRows && row <= band.height * 9 / 10; ++i, row += kSampleRowStep) {
        const Edge edge = StrongestEdge(band, arc, row, first, last, kSearchRadius);
        if (edge.strength > best.strength) best = edge;
    }
    return best;
}

// `direction` is -1 for up and 1 for down. The arc ends where it has faded to a quarter of its start.
void Follow(Plane<const uint8_t> band, Arc arc, const Edge& start, int32_t direction, IrisBoundary& boundary) {
    int32_t column = start.position.x;
    for (int32_t row = start.position.y + direction; row >= 1 && row < band.height - 1; row += direction) {
        const Edge edge = StrongestEdge(band, arc, row, column - 1, column + 1, kTraceRadius);
        if (edge.strength <= start.strength / 4) return;
        column = boundary.push_back(edge.position).x;
    }
}

}  // namespace

int32_t EdgeResponse(std::span<const uint8_t> row, int32_t x, int32_t radius) {
    const auto last = static_cast<int32_t>(row.size()) - 1;
    int32_t response = 0;
    for (int32_t i = 1; i <= radius; ++i) response += row[std::min(x + i, last)] - row[std::max(x - i, 0)];
    return response;
}

Result<IrisBoundary> TraceIrisBoundary(Plane<const uint8_t> band, int32_t darkestRow, IrisSpan span) {
    IrisBoundary boundary;
    for (const Arc arc : {kLeftArc, kRightArc}) {
        const Edge start = FindStart(band, arc, darkestRow, span);
        if (start.strength == 0) return ZEL_NOT_FOUND;
        boundary.push_back(start.position);
        Follow(band, arc, start, -1, boundary);
        Follow(band, arc, start, 1, boundary);
    }
    return boundary;
}

}  // namespace zel::cpuengine
