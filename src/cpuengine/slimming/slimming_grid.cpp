/*
 * Builds the warp grid: a regular lattice of pixel positions is laid over the image, bent around
 * each face that asks for slimming, and stored in the params as fractions of the image's sides.
 * Slimming's two public methods differ only in the faces and the share of the previous grid that
 * they hand to BuildGrids. That sets the grid's size first, since the builder reads it back from
 * the params, and picks the number format. IsGridUniform then tells from the stored fractions
 * whether there is anything to warp.
 */
#include "cpuengine/slimming/slimming_grid.h"

#include <algorithm>
#include <cmath>

#include "common/face_geometry.h"
#include "common/plane.h"
#include "cpuengine/slimming/face_contour.h"

namespace zel::cpuengine {
namespace {

// Two nodes along a side are the least that span a step; RegularLattice divides by their number
// less one.
constexpr int32_t kMinGridSide = 2;
// In fractions of the image's side: about 0.02 pixels at a width of 1920.
constexpr double kUniformTolerance = 0.00001;

template <typename Node>
using Lattice = StaticVector<Node, kMaxGridSide * kMaxGridSide>;

// Columns and rows: the cells are about square.
Size GridSize(Size imageSize) {
    const auto nodesAlong = [&](int64_t side) {
        // The longer side gets kMaxGridSide nodes. In a 16:9 image the shorter gets 9/16 of that,
        // rounded down.
        return std::max(static_cast<int32_t>(kMaxGridSide * side / imageSize.longerSide()), kMinGridSide);
    };
    return {nodesAlong(imageSize.width), nodesAlong(imageSize.height)};
}

// The two number formats of the lattice.
struct FixedNodes {
    using Node = PointQ8;
    // Positions are in Q8, so a pixel is 256.
    static constexpr int64_t kPixel = 256;
    static constexpr auto Fit = FitFaceContourFixed;
};

struct DoubleNodes {
    using Node = PointF64;
    static constexpr double kPixel = 1.0;
    static constexpr auto Fit = FitFaceContour;
};

template <typename Format>
Lattice<typename Format::Node> RegularLattice(Size imageSize, Size gridSize) {
    // In the fixed format this division rounds down: for 100 pixels and 8 columns the step is
    // 3620, and the last node stands at 25340 instead of 25344, 1/64 of a pixel short.
    const auto stepX = (imageSize.width - 1) * Format::kPixel / (gridSize.width - 1);
    const auto stepY = (imageSize.height - 1) * Format::kPixel / (gridSize.height - 1);
    Lattice<typename Format::Node> lattice;
    typename Format::Node node;
    for (int32_t row = 0; row < gridSize.height; ++row, node.y += stepY) {
        node.x = 0;
        for (int32_t column = 0; column < gridSize.width; ++column, node.x += stepX) lattice.push_back(node);
    }
    return lattice;
}

template <typename Format>
void BuildSlimmingGrid(const SlimmingTuning& tuning, Mode mode, Size imageSize, std::span<const CorrectionFace> faces,
                       double previousShare, CorrectionParams& params) {
    auto lattice = RegularLattice<Format>(imageSize, {params.gridCols, params.gridRows});
    for (size_t i = 0; i < faces.size(); ++i) {
        // Levels belong to faces by index, so `faces` must keep the order of params.faces.
        const FaceEffectLevels& levels = params.levels[i];
        if (levels.slim == 0 && levels.noseslim == 0) continue;
        // ComputeSlimmingFrame needs both eyes, so this check has to come first.
        if (!HasBothEyes(faces[i]) || !IsRectInside(faces[i], imageSize)) continue;
        const SlimmingFrame frame = ComputeSlimmingFrame(faces[i], imageSize, mode);
        Format::Fit(tuning, frame, SlimmingPass::kFace, levels.slim, lattice);
        // Works on the lattice as the face pass left it. Both passes run even if only one level is
        // set.
        Format::Fit(tuning, frame, SlimmingPass::kNose, levels.noseslim, lattice);
    }

    const auto fraction = [](auto position, int32_t side) {
        // The last pixel is 1.0, hence the side less one; the maximum keeps a side of one pixel
        // from dividing by 0.
        return static_cast<double>(position) / std::max(side - 1, 1) / Format::kPixel;
    };
    for (size_t i = 0; i < lattice.size(); ++i) {
        params.gridX[i] = Converge(params.gridX[i], fraction(lattice[i].x, imageSize.width), previousShare);
        params.gridY[i] = Converge(params.gridY[i], fraction(lattice[i].y, imageSize.height), previousShare);
    }
}

}  // namespace

void Slimming::ResetGrids(Size imageSize, CorrectionParams& params) const {
    // Without faces the lattice stays regular, and a share of 0 keeps nothing of the old grid.
    BuildGrids(imageSize, {}, 0, params);
}

void Slimming::UpdateGrids(Size imageSize, CorrectionParams& params) const {
    // The faces are viewed inside the same params that are written, which works because only the
    // grid's fields change.
    BuildGrids(imageSize, params.faces, mode_ == Mode::kVideo ? tuning_.Video_Convergence_Alpha : 0, params);
}

void Slimming::BuildGrids(Size imageSize, std::span<const CorrectionFace> faces, double previousShare,
                          CorrectionParams& params) const {
    const Size gridSize = GridSize(imageSize);
    params.gridCols = gridSize.width;
    params.gridRows = gridSize.height;
    const auto build = tuning_.Use_Double_Precision ? BuildSlimmingGrid<DoubleNodes> : BuildSlimmingGrid<FixedNodes>;
    build(tuning_, mode_, imageSize, faces, previousShare, params);
}

bool IsGridUniform(const CorrectionParams& params) {
    const auto gridX = Plane<const double>::Packed(params.gridX.data(), {params.gridCols, params.gridRows});
    const auto gridY = Plane<const double>::Packed(params.gridY.data(), gridX.size());
    // Also covers a grid that has not been sized yet, and protects the reads of the second node
    // below.
    if (gridX.size().shorterSide() < kMinGridSide) return true;

    const auto differ = [](double first, double second) { return std::abs(first - second) > kUniformTolerance; };
    // The first steps serve as the measure for all others.
    const double stepX = gridX.At(1, 0) - gridX.At(0, 0);
    const double stepY = gridY.At(0, 1) - gridY.At(0, 0);
    for (int32_t row = 0; row < gridX.height; ++row) {
        if (row > 0 && differ(gridY.At(0, row) - gridY.At(0, row - 1), stepY)) return false;
        for (int32_t column = 1; column < gridX.width; ++column) {
            if (differ(gridX.At(column, row) - gridX.At(column - 1, row), stepX)) return false;
            // Nodes of one row must share their height.
            if (differ(gridY.At(column, row), gridY.At(0, row))) return false;
        }
    }
    return true;
}

}  // namespace zel::cpuengine
