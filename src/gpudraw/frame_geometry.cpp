#include "gpudraw/frame_geometry.h"

#include "common/image.h"
#include "gpudraw/activity.h"

namespace zel::gpudraw {
namespace {

bool HasMesh(const CorrectionParams& params) {
    const auto spans = [](int32_t nodes) { return nodes >= 2 && nodes <= kMaxGridSide; };
    return params.analysed && HasSlimming(params) && spans(params.gridCols) && spans(params.gridRows);
}

// Along one axis, in texture coordinates: where a node lies and where it reads.
struct NodeAxis {
    float target;
    float source;
};

NodeAxis PlaceNode(int node, int nodes, double gridValue, float coverage) {
    const float source = (gridValue > 0 ? static_cast<float>(std::min(gridValue, 1.0)) : 0.0f) * coverage;
    // The last node moves out to the end of the padding, where the last texels of packed planes have their centres.
    if (node == nodes - 1) return {1, source + (1 - coverage)};
    return {static_cast<float>(node) / static_cast<float>(nodes - 1) * coverage, source};
}

}  // namespace

void FrameGeometry::BuildFrameGeometry(const CorrectionParams& params, ZelImageFormat format, Vec2 coverage) {
    vertices_ = 0;
    const bool warped = HasMesh(params);
    if (warped) {
        BuildWarpMesh(params, coverage);
    } else {
        BuildQuad();
    }
    frameVertices_ = vertices_;

    if (PlaneCountOf(format) == 3) {
        for (const int half : {0, 1}) AppendChromaHalf(half, warped ? 2 * params.gridCols : frameVertices_);
    }
    // One strip follows the other without joining vertices; the triangles between them face backwards.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

void FrameGeometry::BuildQuad() {
    for (const Vec2 corner : Quad{{{0, 1}, {0, 0}, {1, 1}, {1, 0}}}) Append(PositionOf(corner), corner);
}

void FrameGeometry::BuildWarpMesh(const CorrectionParams& params, Vec2 coverage) {
    for (int strip = 0; strip < params.gridRows - 1; ++strip) {
        for (int column = 0; column < params.gridCols; ++column) {
            for (const int row : {strip + 1, strip}) {
                const int node = row * params.gridCols + column;
                const NodeAxis x = PlaceNode(column, params.gridCols, params.gridX[node], coverage.x);
                const NodeAxis y = PlaceNode(row, params.gridRows, params.gridY[node], coverage.y);
                Append(PositionOf({x.target, y.target}), {x.source, y.source});
            }
        }
    }
}

// Each strip runs on from the left quarter of the target through the right one.
void FrameGeometry::AppendChromaHalf(int half, int stripVertices) {
    const auto halfY = static_cast<float>(half);
    for (int strip = 0; strip < frameVertices_; strip += stripVertices) {
        for (const float side : {0.0f, 1.0f}) {
            for (int i = strip; i < strip + stripVertices; ++i) {
                Append({(positions_[i].x - 1) / 2 + side, (positions_[i].y - 1) / 2 + halfY},
                       {(coords_[i].x + side) / 2, (coords_[i].y + halfY) / 2});
            }
        }
    }
}

void FrameGeometry::Append(Vec2 position, Vec2 coord) {
    positions_[vertices_] = position;
    coords_[vertices_++] = coord;
}

Geometry FrameGeometry::Vertices(int first, int count) const {
    return {GL_TRIANGLE_STRIP, std::span(positions_).subspan(first, count), std::span(coords_).subspan(first, count)};
}

}  // namespace zel::gpudraw
