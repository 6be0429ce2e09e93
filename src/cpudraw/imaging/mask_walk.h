// Expands a reduced mask over a region of the frame, bilinearly and a short run of pixels at a time.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "common/plane.h"
#include "cpudraw/imaging/bands.h"

namespace zel::cpudraw {

// The region is walked in whole cells of 2^shift pixels a side, one for each mask value; what is left over at its right
// and bottom has no weight, unless the walk is asked to carry the last mask column and row over it. A weight equals the
// mask value at its cell's top left corner and moves towards the values to the right and below. The last cell of a row
// is level from left to right.
struct MaskWalk {
    enum class LastCellRow {
        kRepeatsPrevious,  // It has the weights of the row of cells above it.
        kLevel,            // It is level from top to bottom.
    };
    enum class Remainder {
        kUntouched,      // Is not visited.
        kLikeLastCells,  // Is visited, with the weights of the last mask column and row.
    };

    Plane<const uint8_t> mask;  // Covers the frame from (0, 0). Beyond it the nearest value repeats.
    int shift = 0;              // At most kLargestShift.
    Rect region;                // In frame pixels.
    LastCellRow lastCellRow = LastCellRow::kRepeatsPrevious;
    Remainder remainder = Remainder::kUntouched;

    static constexpr int kLargestShift = 8;
    static constexpr int32_t kRunLength = 1 << kLargestShift;

    // Calls `visit(Point start, std::span<const uint8_t> weights)` for runs along every row, or with a `rowStep` of 2
    // every other one. The rows of a large region are visited on several threads at once.
    template <typename Visit>
    void ForEachRun(const Visit& visit, int32_t rowStep = 1) const {
        const bool wholeCells = remainder == Remainder::kUntouched;
        const int32_t width = wholeCells ? region.width >> shift << shift : region.width;
        const int32_t height = wholeCells ? region.height >> shift << shift : region.height;
        const int32_t side = 1 << shift;
        ForEachBand(height, LightBandRows(width), [&](int32_t firstRow, int32_t endRow) {
            std::array<uint8_t, kRunLength> buffer;
            for (int32_t y = firstRow; y < endRow; y += rowStep) {
                for (int32_t x = 0; x < width; x += kRunLength) {
                    const int32_t length = std::min(kRunLength, width - x);
                    // A part of a cell is expanded as a whole one; the buffer has room for it.
                    Expand({x, y}, std::span(buffer).first((length + side - 1) & -side));
                    visit(region.origin() + Point{x, y}, std::span<const uint8_t>(buffer).first(length));
                }
            }
        });
    }

private:
    void Expand(Point offset, std::span<uint8_t> weights) const;
};

}  // namespace zel::cpudraw
