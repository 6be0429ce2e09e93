/*
 * Lays out the positions for windows of one size and marks beforehand which of them show enough
 * skin, so that the scan needs only a bit lookup for each window.
 */
#include "facedetect/search/scan_grid.h"

#include "facedetect/boxes.h"
#include "facedetect/image/integral_image.h"
#include "facedetect/search/scan_steps.h"

namespace zel::facedetect {

ScanGrid::ScanGrid(const Rect& region, int32_t windowPixels, int32_t leastStep) {
    const int32_t naturalStep = NaturalStep(windowPixels);
    // The margin follows the natural step even where leastStep is coarser: a 22-pixel window gives
    // 22 * 97 / 1024 = 2, so a margin of 3.
    corners = region.GrownBy(-naturalStep - 1, -naturalStep - 1);
    corners.width -= windowPixels;
    corners.height -= windowPixels;
    step = std::max(naturalStep, leastStep);
}

Result<SkinBitmap> SkinBitmap::Create(Allocator& heap, const ScanGrid& grid, int32_t top,
                                      const WindowContext& windows) {
    SkinBitmap bitmap;
    bitmap.origin_ = {grid.corners.x, top};
    bitmap.step_ = grid.step;
    const Point last = bitmap.NearestCell({grid.corners.right(), std::max(grid.corners.bottom(), top)});
    ZEL_TRY_ASSIGN(bitmap.bits_, OwnedPlane<uint8_t>::CreateZeroed(heap, {last.x / 8 + 1, last.y + 1}));

    const int32_t side = windows.windowPixels() / 2;
    // skinFraction is a Q16 share of the window's half-size blocks: 22 pixels give 11 * 11 = 121
    // blocks, and a fraction of 32768 asks for a sum of 60.
    const int64_t needed = (int64_t{side} * side * windows.skinFraction) >> 16;
    for (int32_t row = 0; row <= last.y; ++row) {
        uint8_t* bits = bitmap.bits_.view().Row(row);
        for (int32_t column = 0; column <= last.x; ++column) {
            const Point corner = bitmap.origin_ + Point{column * grid.step, row * grid.step};
            const Rect blocks = Square({(corner.x + 1) / 2, (corner.y + 1) / 2}, side);
            // Windows that reach outside the skin integral keep a zero bit and count as showing no
            // skin.
            if (windows.halfIntegral.bounds().Contains(blocks) && BoxSum(windows.halfIntegral, blocks) >= needed) {
                bits[column / 8] |= 1 << column % 8;
            }
        }
    }
    return bitmap;
}

}  // namespace zel::facedetect
