// Rasterises meshes of triangles whose corners are landmarks, and maps their pixels into a second image.
//
// On each row a mesh covers everything from its leftmost to its rightmost crossing: gaps between triangles are filled.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "common/plane.h"
#include "common/static_vector.h"
#include "cpudraw/imaging/position.h"

namespace zel::cpudraw {

inline constexpr size_t kMaxMeshTriangles = 255;

// Indices into a mesh's points.
using Triangle = std::array<uint8_t, 3>;

using TriangleCorners = std::array<Point, 3>;

constexpr TriangleCorners CornersOf(const Triangle& triangle, std::span<const Point> points) {
    return {points[triangle[0]], points[triangle[1]], points[triangle[2]]};
}

struct TriangleMesh {
    std::span<const Triangle> triangles;  // At most kMaxMeshTriangles.
    std::span<const Point> points;        // In the target; they may lie outside it.
    std::span<const Point> sourcePoints;  // The same points in the source image.
    Size sourceSize;
};

// Both ends are included.
struct ColumnSpan {
    int32_t first = 0;
    int32_t last = 0;
};

// Where row `y` crosses a triangle, if it does.
std::optional<ColumnSpan> TriangleRowSpan(const TriangleCorners& corners, int32_t y);

// The place in the triangle `to` that answers to `point` in `from`. Collinear corners map along their line.
PositionQ16 MapTrianglePoint(const TriangleCorners& from, const TriangleCorners& to, Point point);

// The source at that place: 0 outside it, and nothing for collinear corners.
std::optional<uint8_t> SampleTriangleBilinear(const TriangleCorners& from, const TriangleCorners& to, Point point,
                                              Plane<const uint8_t> source);

// The pixels of one row that belong to one triangle. They lie inside the target.
struct MeshRun {
    int32_t y = 0;
    ColumnSpan columns;
    Triangle triangle{};
    bool isTip = false;  // The triangle's whole span is this one pixel, so it has no positions.
    PositionQ16 start;   // In the source: of the first column, and from each to the next.
    PositionQ16 step;

    constexpr PositionQ16 SourceAt(int32_t x) const {
        return {start.x + step.x * (x - columns.first), start.y + step.y * (x - columns.first)};
    }
};

// Gives the runs of a mesh row by row and from left to right; no pixel is in two.
class MeshWalker {
public:
    MeshWalker(const TriangleMesh& mesh, Size target);

    std::optional<MeshRun> Next();

private:
    struct RowSpan {
        ColumnSpan columns;
        Triangle triangle;
    };

    void CollectSpans();
    void CloseGaps();
    MeshRun RunOf(const RowSpan& span, int32_t firstColumn) const;

    TriangleMesh mesh_;
    int32_t targetWidth_;
    int32_t y_ = 0;
    int32_t lastRow_ = -1;
    StaticVector<RowSpan, kMaxMeshTriangles> spans_;  // Of row y_.
    size_t nextSpan_ = 0;
    int32_t nextColumn_ = 0;
};

// Writes `value` to each pixel of the mesh whose place in the source can be sampled, and to each tip.
// ZEL_NO_CORRECTION for an empty target or a mesh without triangles.
ZelStatus RasterizeTriangles(Channel<uint8_t> target, const TriangleMesh& mesh, uint8_t value);

// The same for a mesh that is its own source, so that only tips reach the mask's last row and column.
void FillTriangleList(std::span<const Triangle> triangles, std::span<const Point> points, uint8_t value,
                      Plane<uint8_t> mask);

}  // namespace zel::cpudraw
