// How far each pixel of a frame lies from the place that it takes its content from.
//
// The field holds shifts, not positions: where the maps are the identity it is exactly zero, however coarsely the cells
// are located, and those pixels keep their values.
#pragma once

#include <span>

#include "common/plane.h"

namespace zel::cpudraw {

class WarpField {
public:
    // The pixels of one row within one cell. Shifts are in Q16 pixels.
    struct Run {
        int32_t first = 0;
        int32_t end = 0;
        int64_t shiftX = 0, shiftY = 0;  // At `first`.
        int64_t stepX = 0, stepY = 0;    // From each pixel to the next.

        bool moves() const { return (shiftX | shiftY | stepX | stepY) != 0; }
    };

    struct RowRange {
        int32_t first = 0;
        int32_t end = 0;
    };

    static Result<WarpField> Create(Allocator& allocator, Size nodes);

    // The maps hold a source position for each node, as a fraction of (width - 1, height - 1).
    void SetMaps(Size frame, Plane<const double> mapX, Plane<const double> mapY);

    Size nodes() const { return shifts_.size(); }
    Size frame() const { return frame_; }
    int32_t cellsAcross() const { return nodes().width - 1; }

    Run RunOf(int32_t y, int32_t cell) const;

    // No row outside these moves. Both are even, unless they are the frame's height.
    RowRange MovingRows() const;

    // The even number of rows above and below a pixel that its content may come from.
    int32_t VerticalReach() const;

private:
    Size frame_;
    OwnedPlane<Point> shifts_;  // Of each node, in Q8 pixels.
};

}  // namespace zel::cpudraw
