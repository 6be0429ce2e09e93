/*
 * Walks a triangle mesh row by row and maps target pixels to positions in a source image. For each
 * row MeshWalker collects the triangles' column spans in order, closes the gaps between them, and
 * hands out runs that follow one another without overlap, each with a start position and a step.
 * RasterizeTriangles fills those runs with one value. SampleTriangleBilinear works apart from the
 * walker, on a single triangle and point.
 */
#include "cpudraw/effects/triangle_mesh.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "common/fixed_point.h"
#include "cpudraw/imaging/constant_step.h"

namespace zel::cpudraw {
namespace {

constexpr int64_t kOneQ10 = 1 << 10;
constexpr int64_t kOneQ16 = 1 << 16;

constexpr std::pair<int, int> kEdges[] = {{0, 1}, {1, 2}, {2, 0}};

// The column at which the edge crosses row `y`. `box` is that of the edge's triangle.
std::optional<int32_t> EdgeCrossing(Point from, Point to, const Rect& box, int32_t y) {
    const int64_t rise = to.y - from.y;
    const int64_t run = to.x - from.x;
    // A horizontal edge has no single crossing and would divide by zero; TriangleRowSpan deals
    // with it beforehand.
    if (rise == 0 || box.width == 0) return std::nullopt;
    // A Q10 share of the edge's height. For an edge from (10, 0) to (19, 8), row 2 gives 256, and
    // 256 * 9 / 1024 = 2.25 rounds to 2, so the column is 12.
    const int64_t alongEdge = kOneQ10 * (y - from.y) / rise;
    if (alongEdge < 0 || alongEdge > kOneQ10) return std::nullopt;
    const int64_t acrossBox = kOneQ10 * (rise * (from.x - box.x) + run * (y - from.y)) / (rise * box.width);
    if (acrossBox < 0 || acrossBox > kOneQ10) return std::nullopt;
    return from.x + static_cast<int32_t>(RoundShiftAway(alongEdge * run, 10));
}

int64_t Cross(Point a, Point b) {
    return int64_t{a.x} * b.y - int64_t{a.y} * b.x;
}

// Maps by barycentric weights with `bits` of fraction, which the result has too. Nothing for collinear corners.
std::optional<std::array<int64_t, 2>> MapBarycentric(const TriangleCorners& from, const TriangleCorners& to,
                                                     Point point, int bits) {
    const auto [a, b, c] = from;
    const int64_t area = Cross(a - c, b - c);
    if (area == 0) return std::nullopt;
    const int64_t one = int64_t{1} << bits;
    // A weight is the area of the triangle that the point forms with the two other corners, over
    // the whole area. For corners (0, 0), (4, 0), (0, 4) and point (1, 1) with 10 bits, the area
    // term is 16 and the weights are 512 and 256. The third weight, the remaining 256, is implied
    // by mixing differences from the last corner.
    const int64_t weightA = Cross(point - c, b - c) * one / area;
    const int64_t weightB = Cross(a - c, point - c) * one / area;
    // Far from a sliver the weights are huge and cancel.
    const auto mix = [&](int32_t Point::*axis) {
        // Single products may exceed 64 bits, but wrapped sums still come out right when the final
        // value fits.
        const int64_t towardsA = WrappingProduct(weightA, to[0].*axis - to[2].*axis);
        const int64_t towardsB = WrappingProduct(weightB, to[1].*axis - to[2].*axis);
        return WrappingSum(WrappingSum(towardsA, towardsB), one * (to[2].*axis));
    };
    return std::array{mix(&Point::x), mix(&Point::y)};
}

}  // namespace

std::optional<ColumnSpan> TriangleRowSpan(const TriangleCorners& corners, int32_t y) {
    for (const auto& [from, to] : kEdges) {
        // A row along a horizontal edge takes the whole edge. Other rows span from the leftmost to
        // the rightmost crossing, which is a single column at a lone corner.
        if (corners[from].y != y || corners[to].y != y) continue;
        return ColumnSpan{std::min(corners[from].x, corners[to].x), std::max(corners[from].x, corners[to].x)};
    }
    const Rect box = BoundingBox(corners);
    std::optional<ColumnSpan> span;
    for (const auto& [from, to] : kEdges) {
        const std::optional<int32_t> x = EdgeCrossing(corners[from], corners[to], box, y);
        if (x) span = span ? ColumnSpan{std::min(span->first, *x), std::max(span->last, *x)} : ColumnSpan{*x, *x};
    }
    return span;
}

PositionQ16 MapTrianglePoint(const TriangleCorners& from, const TriangleCorners& to, Point point) {
    if (const auto positionQ20 = MapBarycentric(from, to, point, 20)) {
        return {RoundShiftAway((*positionQ20)[0], 4), RoundShiftAway((*positionQ20)[1], 4)};
    }
    // The corners are collinear here. The mapping runs along the line from the first corner to one
    // that differs from it, separately for each axis. An axis on which those two corners agree
    // takes the first corner's target coordinate, as do three equal corners.
    const int other = from[1] == from[0] ? 2 : 1;
    const auto alongLine = [&](int32_t Point::*axis) {
        const int64_t length = from[0].*axis - from[other].*axis;
        const int64_t offset = kOneQ16 * (point.*axis - from[0].*axis) * (to[0].*axis - to[other].*axis);
        return kOneQ16 * (to[0].*axis) + (length != 0 ? offset / length : 0);
    };
    return {alongLine(&Point::x), alongLine(&Point::y)};
}

std::optional<uint8_t> SampleTriangleBilinear(const TriangleCorners& from, const TriangleCorners& to, Point point,
                                              Plane<const uint8_t> source) {
    const auto positionQ10 = MapBarycentric(from, to, point, 10);
    if (!positionQ10 || source.empty()) return std::nullopt;
    const auto [x, y] = *positionQ10;
    // A position outside the source gives 0, whereas collinear corners or an empty source give no
    // value.
    if (x < 0 || y < 0 || x >> 10 >= source.width || y >> 10 >= source.height) return 0;

    const auto mix = [](int64_t first, int64_t second, int64_t position) {
        return first + (((second - first) * (position % kOneQ10)) >> 10);
    };
    const Point near = {static_cast<int32_t>(x >> 10), static_cast<int32_t>(y >> 10)};
    // In the last column or row the far neighbour is the near pixel itself, so nothing is read
    // past the edge.
    const Point far = {std::min(near.x + 1, source.width - 1), std::min(near.y + 1, source.height - 1)};
    const int64_t top = mix(source.At(near.x, near.y), source.At(far.x, near.y), x);
    const int64_t bottom = mix(source.At(near.x, far.y), source.At(far.x, far.y), x);
    return static_cast<uint8_t>(mix(top, bottom, y));
}

MeshWalker::MeshWalker(const TriangleMesh& mesh, Size target) : mesh_(mesh), targetWidth_(target.width) {
    if (mesh.triangles.empty() || target.empty()) return;
    Rect box = BoundingBox(CornersOf(mesh.triangles.front(), mesh.points));
    for (const Triangle& triangle : mesh.triangles) box = Union(box, BoundingBox(CornersOf(triangle, mesh.points)));
    // One row early, because Next advances y_ before it collects the spans.
    y_ = std::max(box.y, 0) - 1;
    lastRow_ = std::min(box.bottom(), target.height - 1);
}

std::optional<MeshRun> MeshWalker::Next() {
    for (;;) {
        while (nextSpan_ < spans_.size()) {
            const RowSpan& span = spans_[nextSpan_++];
            // nextColumn_ is the first column of the row not yet handed out. A span that ends
            // before it is wholly covered and is skipped; another starts there even if its own
            // first column lies further left.
            if (span.columns.last >= nextColumn_) return RunOf(span, std::exchange(nextColumn_, span.columns.last + 1));
        }
        if (y_ >= lastRow_) return std::nullopt;
        ++y_;
        CollectSpans();
        CloseGaps();
        nextSpan_ = 0;
        nextColumn_ = spans_.empty() ? 0 : spans_[0].columns.first;
    }
}

// By their first columns, and the longest first where those are equal. A span beside the target is left out.
void MeshWalker::CollectSpans() {
    const auto order = [](const RowSpan& span) { return std::pair(span.columns.first, -span.columns.last); };
    spans_.clear();
    for (const Triangle& triangle : mesh_.triangles) {
        const std::optional<ColumnSpan> columns = TriangleRowSpan(CornersOf(triangle, mesh_.points), y_);
        if (!columns || columns->last < 0 || columns->first >= targetWidth_) continue;
        const RowSpan span = {{std::max(columns->first, 0), std::min(columns->last, targetWidth_ - 1)}, triangle};
        // The place is found before the new span is appended, so it stays valid only while
        // push_back does not move the storage. The rotation then brings the new span from the end
        // to its place, after those of equal order.
        RowSpan* const place = std::ranges::upper_bound(spans_, order(span), {}, order);
        spans_.push_back(span);
        std::rotate(place, &spans_.back(), spans_.end());
    }
}

void MeshWalker::CloseGaps() {
    RowSpan* furthest = spans_.begin();
    for (RowSpan& next : spans_) {
        // Stretches the span that reaches furthest right up to the start of the next one. Spans 2
        // to 5 and 8 to 12 become 2 to 8 and 8 to 12, and Next hands out 2 to 8 and 9 to 12.
        furthest->columns.last = std::max(furthest->columns.last, next.columns.first);
        if (next.columns.last > furthest->columns.last) furthest = &next;
    }
}

MeshRun MeshWalker::RunOf(const RowSpan& span, int32_t firstColumn) const {
    const auto [first, last] = span.columns;
    MeshRun run = {y_, {firstColumn, last}, span.triangle, first == last};
    // A single column has no second point to step towards, and the division by last - first below
    // would be by zero. The run's start and step stay unset.
    if (run.isTip) return run;

    const TriangleCorners from = CornersOf(span.triangle, mesh_.points);
    const TriangleCorners to = CornersOf(span.triangle, mesh_.sourcePoints);
    const PositionQ16 start = MapTrianglePoint(from, to, {first, y_});
    const PositionQ16 end = MapTrianglePoint(from, to, {last, y_});
    // The step comes from the whole span, then the start moves on to firstColumn. Where an earlier
    // run has covered part of the span, the remaining pixels keep their positions.
    run.step = {(end.x - start.x) / (last - first), (end.y - start.y) / (last - first)};
    run.start = {start.x + run.step.x * (firstColumn - first), start.y + run.step.y * (firstColumn - first)};
    return run;
}

ZelStatus RasterizeTriangles(Channel<uint8_t> target, const TriangleMesh& mesh, uint8_t value) {
    if (target.empty() || mesh.triangles.empty()) return ZEL_NO_CORRECTION;
    MeshWalker walker(mesh, target.size());
    while (const std::optional<MeshRun> run = walker.Next()) {
        // The positions lie on a line, so those that can be sampled are adjacent.
        auto [first, last] = run->columns;
        // A tip carries no source position, so it is drawn without the test.
        const auto isDrawn = [&](int32_t x) { return run->isTip || run->SourceAt(x).CanBeSampled(mesh.sourceSize); };
        while (first <= last && !isDrawn(first)) ++first;
        while (first <= last && !isDrawn(last)) --last;

        uint8_t* row = target.Row(run->y);
        WithConstantStep(target.step, [row, value, begin = first, end = last + 1](auto step) {
            for (int32_t x = begin; x < end; ++x) row[x * step] = value;
        });
    }
    return ZEL_OK;
}

// The same points serve as target and source, so the mapping leaves a pixel where it is, apart
// from rounding.
void FillTriangleList(std::span<const Triangle> triangles, std::span<const Point> points, uint8_t value,
                      Plane<uint8_t> mask) {
    // Having nothing to draw is no failure here.
    std::ignore = RasterizeTriangles(Channel<uint8_t>::Of(mask), {triangles, points, points, mask.size()}, value);
}

}  // namespace zel::cpudraw
