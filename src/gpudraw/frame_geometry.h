// The geometry through which a frame leaves the engine: a quad or, for slimming, a mesh whose regular positions read
// the frame at the displaced nodes of the slimming grid.
#pragma once

#include <array>

#include "common/correction_params.h"
#include "gpudraw/geometry.h"

namespace zel::gpudraw {

class FrameGeometry {
public:
    // `coverage` is the share of the padded textures that the picture fills. The geometry needs back faces culled, and
    // this turns that on.
    void BuildFrameGeometry(const CorrectionParams& params, ZelImageFormat format, Vec2 coverage);

    Geometry frame() const { return Vertices(0, frameVertices_); }

    // Only for planar formats: the frame twice, side by side, over half 0 or 1 of the target's rows.
    Geometry chromaHalf(int half) const { return Vertices((1 + 2 * half) * frameVertices_, 2 * frameVertices_); }

private:
    static constexpr int kMaxFrameVertices = 2 * kMaxGridSide * (kMaxGridSide - 1);
    static constexpr int kPlanarCopies = 5;

    void BuildQuad();
    void BuildWarpMesh(const CorrectionParams& params, Vec2 coverage);
    void AppendChromaHalf(int half, int stripVertices);
    void Append(Vec2 position, Vec2 coord);
    Geometry Vertices(int first, int count) const;

    std::array<Vec2, kPlanarCopies * kMaxFrameVertices> positions_;
    std::array<Vec2, kPlanarCopies * kMaxFrameVertices> coords_;
    int vertices_ = 0;
    int frameVertices_ = 0;
};

}  // namespace zel::gpudraw
