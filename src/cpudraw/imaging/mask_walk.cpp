#include "cpudraw/imaging/mask_walk.h"

namespace zel::cpudraw {
namespace {

// `edges` holds the weight at the left edge of each cell and after the last one, times the cell's side.
template <typename Shift>
void FillCells(Shift shift, const uint16_t* __restrict edges, int32_t cells, uint8_t* __restrict weights) {
    const int32_t side = 1 << shift;
    for (int32_t cell = 0; cell < cells; ++cell) {
        for (int32_t x = 0; x < side; ++x) {
            weights[cell * side + x] =
                static_cast<uint8_t>((edges[cell] * (side - x) + edges[cell + 1] * x) >> (2 * shift));
        }
    }
}

}  // namespace

// `offset` is from the region's corner, at the left edge of a cell.
void MaskWalk::Expand(Point offset, std::span<uint8_t> weights) const {
    const int32_t side = 1 << shift;
    const int32_t lastRow = (region.height >> shift) - 1;
    int32_t upperRow = offset.y >> shift;
    if (lastCellRow == LastCellRow::kRepeatsPrevious && upperRow == lastRow && lastRow > 0) --upperRow;
    int32_t lowerRow = lastCellRow == LastCellRow::kLevel ? std::min(upperRow + 1, lastRow) : upperRow + 1;
    // Rows below the last whole cells.
    if (upperRow > lastRow) upperRow = lowerRow = std::max(lastRow, 0);

    const auto maskRow = [&](int32_t row) { return mask.Row(std::min((region.y >> shift) + row, mask.height - 1)); };
    const uint8_t* upper = maskRow(upperRow);
    const uint8_t* lower = maskRow(lowerRow);
    const int32_t down = offset.y & (side - 1);
    const int32_t lastColumn = std::min((region.x >> shift) + std::max(region.width >> shift, 1), mask.width) - 1;
    const int32_t firstColumn = std::min((region.x + offset.x) >> shift, lastColumn);
    const auto cells = static_cast<int32_t>(weights.size() >> shift);
    const int32_t columns = std::min(cells, lastColumn - firstColumn) + 1;

    std::array<uint16_t, kRunLength + 1> edges;
    for (int32_t i = 0; i < columns; ++i) {
        edges[i] = static_cast<uint16_t>((side - down) * upper[firstColumn + i] + down * lower[firstColumn + i]);
    }
    std::fill(edges.begin() + columns, edges.begin() + cells + 1, edges[columns - 1]);

    // The usual sizes of a cell are worth a loop of their own.
    const auto fill = [&](auto cellShift) { FillCells(cellShift, edges.data(), cells, weights.data()); };
    if (shift == 3) return fill(std::integral_constant<int, 3>{});
    if (shift == 2) return fill(std::integral_constant<int, 2>{});
    fill(shift);
}

}  // namespace zel::cpudraw
