/*
 * Turns two maps of source positions into one shift for each lattice node, and blends these into
 * runs, one for each row and cell. SetMaps must come first: it stores the frame's size, from which
 * RunOf and MovingRows rebuild the axes. The divisions need two nodes or more each way and a frame
 * no smaller than the lattice, which WarpEngine checks.
 */
#include "cpudraw/effects/warp/warp_field.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/fixed_point.h"

namespace zel::cpudraw {
namespace {

constexpr int kNodeBits = 8;
constexpr int kRunBits = 16;

// The nodes divide one side of the frame evenly, from its first pixel to its last.
struct Axis {
    Axis(int32_t pixels, int32_t nodes) : span(pixels - 1), cells(nodes - 1) {}

    // Rounded up, to agree with CellOf. With 11 pixels and 4 nodes, span is 10 and cells 3: cell 1
    // starts at (10 + 2) / 3 = 4, and CellOf gives 0 for pixel 3 and 1 for pixel 4. A cell past
    // the last starts just after the last pixel, which closes the last run.
    int32_t FirstPixelOf(int32_t cell) const {
        return static_cast<int32_t>(cell >= cells ? span + 1 : (cell * span + cells - 1) / cells);
    }
    // The last pixel lies on the last node. The cap puts it in the cell before that node, so that
    // RunOf can read the node after the cell's first.
    int32_t CellOf(int32_t pixel) const { return static_cast<int32_t>(std::min(pixel * cells / span, cells - 1)); }

    // The value at a pixel of the cell, between those at its two nodes.
    int64_t Interpolate(int64_t from, int64_t to, int32_t cell, int32_t pixel) const {
        // The weight goes from 0 at the first node to span at the second. With span 10 and 3
        // cells, pixel 4 in cell 1 weighs 4 * 3 - 10 = 2 of 10.
        return from + (to - from) * (pixel * cells - cell * span) / span;
    }
    int64_t Slope(int64_t from, int64_t to) const { return (to - from) * cells / span; }

    // No shift is longer than the frame.
    int32_t NodeShift(double source, int32_t node) const {
        const double fraction = source - static_cast<double>(node) / static_cast<double>(cells);
        // With 101 pixels and 5 nodes, a source of 0.26 at node 1 is 0.01 past the node's own
        // 0.25: one pixel, or 256.
        return SaturatingCast(std::round(std::clamp(fraction, -1.0, 1.0) * static_cast<double>(span << kNodeBits)));
    }

    int64_t span;
    int64_t cells;
};

}  // namespace

Result<WarpField> WarpField::Create(Allocator& allocator, Size nodes) {
    WarpField field;
    ZEL_TRY_ASSIGN(field.shifts_, OwnedPlane<Point>::CreateZeroed(allocator, nodes));
    return field;
}

void WarpField::SetMaps(Size frame, Plane<const double> mapX, Plane<const double> mapY) {
    frame_ = frame;
    const Axis across(frame.width, nodes().width);
    const Axis down(frame.height, nodes().height);
    for (int32_t row = 0; row < nodes().height; ++row) {
        for (int32_t column = 0; column < nodes().width; ++column) {
            shifts_.view().At(column, row) = {across.NodeShift(mapX.At(column, row), column),
                                              down.NodeShift(mapY.At(column, row), row)};
        }
    }
}

WarpField::Run WarpField::RunOf(int32_t y, int32_t cell) const {
    const Axis across(frame_.width, nodes().width);
    const Axis down(frame_.height, nodes().height);
    const int32_t row = down.CellOf(y);
    const auto atEdge = [&](int32_t column, int32_t Point::*component) {
        // Scaled up before the division, so that the blend keeps bits finer than Q8.
        constexpr int64_t kNodeToRun = 1 << (kRunBits - kNodeBits);
        return down.Interpolate(shifts_.view().At(column, row).*component * kNodeToRun,
                                shifts_.view().At(column, row + 1).*component * kNodeToRun, row, y);
    };
    const int64_t leftX = atEdge(cell, &Point::x);
    const int64_t leftY = atEdge(cell, &Point::y);
    const int64_t rightX = atEdge(cell + 1, &Point::x);
    const int64_t rightY = atEdge(cell + 1, &Point::y);
    const int32_t first = across.FirstPixelOf(cell);
    return {.first = first,
            .end = across.FirstPixelOf(cell + 1),
            .shiftX = across.Interpolate(leftX, rightX, cell, first),
            .shiftY = across.Interpolate(leftY, rightY, cell, first),
            .stepX = across.Slope(leftX, rightX),
            .stepY = across.Slope(leftY, rightY)};
}

WarpField::RowRange WarpField::MovingRows() const {
    const Axis down(frame_.height, nodes().height);
    // Reversed, so that a field without any shift gives an empty range.
    RowRange rows{frame_.height, 0};
    for (int32_t row = 0; row < nodes().height; ++row) {
        if (std::ranges::all_of(shifts_.view().RowSpan(row), [](Point shift) { return shift == Point{}; })) continue;
        // A row of nodes shapes the cells above and below it, so the range begins where the cell
        // above does and ends where the cell below does.
        rows.first = std::min(rows.first, down.FirstPixelOf(std::max(row - 1, 0)) & ~1);
        rows.end = std::min((down.FirstPixelOf(row + 1) + 1) & ~1, frame_.height);
    }
    return rows;
}

// A longest shift of 600 is 2.34 pixels: 2 + 3, made even, is 4, which covers the third row that
// the blend reads.
int32_t WarpField::VerticalReach() const {
    int32_t longest = 0;
    for (const Point shift : shifts_.samples()) longest = std::max(longest, std::abs(shift.y));
    // A position between two rows reads both.
    return longest == 0 ? 0 : ((longest >> kNodeBits) + 3) & ~1;
}

}  // namespace zel::cpudraw
