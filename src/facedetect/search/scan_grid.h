// The positions at which the windows of one size are tried.
#pragma once

#include <cstdint>

#include "common/allocator.h"
#include "facedetect/cascade/window_context.h"

namespace zel::facedetect {

// Positions are the windows' top-left pixels. A margin leaves room for the neighbours of a hit.
struct ScanGrid {
    ScanGrid(const Rect& region, int32_t windowPixels, int32_t leastStep);

    Rect corners;
    int32_t step;

    // Whole cells only.
    int32_t columns() const { return corners.width < 2 ? 0 : (corners.width - 1) / step; }
    int32_t rows() const { return corners.height < 2 ? 0 : (corners.height - 1) / step; }
    int32_t windowCount() const { return columns() * rows(); }

    // Row by row.
    Point WindowAt(int32_t index) const {
        return corners.origin() + Point{index % columns() * step, index / columns() * step};
    }
    int32_t ColumnAtOrBeyond(int32_t x) const { return corners.x + (x - corners.x + step - 1) / step * step; }
};

// Which windows of a grid show enough skin to be worth classifying.
class SkinBitmap {
public:
    // Lets every window pass.
    SkinBitmap() = default;

    // Covers the grid from row `top` on. `windows` gives the size, the skin integral and the fraction.
    static Result<SkinBitmap> Create(Allocator& heap, const ScanGrid& grid, int32_t top, const WindowContext& windows);

    // A position between the grid's points goes by the nearest.
    bool HasSkin(Point corner) const {
        if (bits_.empty()) return true;
        const Point cell = NearestCell(corner);
        return bits_.view().At(cell.x / 8, cell.y) & (1 << cell.x % 8);
    }

private:
    Point NearestCell(Point corner) const {
        return {(corner.x - origin_.x + step_ / 2) / step_, (corner.y - origin_.y + step_ / 2) / step_};
    }

    OwnedPlane<uint8_t> bits_;
    Point origin_;
    int32_t step_ = 1;
};

}  // namespace zel::facedetect
