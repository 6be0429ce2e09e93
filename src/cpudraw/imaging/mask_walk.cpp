#include "cpudraw/imaging/mask_walk.h"

namespace zel::cpudraw {

// `offset` is from the region's corner, at the left edge of a cell.
void MaskWalk::Expand(Point offset, std::span<uint8_t> weights) const {
    const int32_t side = 1 << shift;
    const int32_t lastRow = (region.height >> shift) - 1;
    int32_t upperRow = offset.y >> shift;
    if (lastCellRow == LastCellRow::kRepeatsPrevious && upperRow == lastRow && lastRow > 0) --upperRow;
    const int32_t lowerRow = lastCellRow == LastCellRow::kLevel ? std::min(upperRow + 1, lastRow) : upperRow + 1;

    const auto maskRow = [&](int32_t row) { return mask.Row(std::min((region.y >> shift) + row, mask.height - 1)); };
    const uint8_t* upper = maskRow(upperRow);
    const uint8_t* lower = maskRow(lowerRow);
    const int32_t down = offset.y & (side - 1);
    const int32_t lastColumn = std::min((region.x >> shift) + (region.width >> shift), mask.width) - 1;
    const auto edgeAt = [&](int32_t column) {
        column = std::min(column, lastColumn);
        return side * upper[column] + down * (lower[column] - upper[column]);
    };

    const int bits = 2 * shift;
    int32_t column = (region.x + offset.x) >> shift;
    int32_t left = edgeAt(column);
    for (uint8_t* cell = weights.data(); cell < weights.data() + weights.size(); cell += side) {
        const int32_t right = edgeAt(++column);
        for (int32_t x = 0; x < side; ++x) cell[x] = static_cast<uint8_t>((side * left + x * (right - left)) >> bits);
        left = right;
    }
}

}  // namespace zel::cpudraw
