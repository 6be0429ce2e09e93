// Warps a frame in place, a strip of rows at a time, from a rolling copy of the rows as they were.
#pragma once

#include "common/image.h"
#include "cpudraw/effects/warp/warp_field.h"
#include "cpudraw/imaging/task_pool.h"

namespace zel::cpudraw {

bool CanWarp(ZelImageFormat format);

// So that the rolling copy, with its margins, holds about 4 MiB. Even.
int32_t RowsPerStrip(const ZelImage& frame, int32_t margin);

class StripWarper {
public:
    // A pixel takes its content from at most `margin` rows above or below its strip; the margin is even.
    StripWarper(Allocator& allocator, const WarpField& field, const ZelImage& frame, int32_t margin)
        : allocator_(allocator), field_(field), frame_(frame), margin_(margin) {}

    // Strips follow each other downwards from an even row, and none is taller than the first.
    ZelStatus WarpProcessStrip(int32_t firstRow, int32_t rowCount);

private:
    void RollWindow(int32_t top, int32_t bottom);
    ZelStatus ShareRows(int32_t firstRow, int32_t rowCount);
    void WarpStripTask(int32_t firstRow, int32_t endRow) const;

    Allocator& allocator_;
    const WarpField& field_;
    const ZelImage& frame_;
    const int32_t margin_;
    Owned<TaskPool> pool_;

    OwnedImage window_;  // Holds the frame's rows from top_ to bottom_, as they were.
    int32_t top_ = 0;
    int32_t bottom_ = 0;
};

}  // namespace zel::cpudraw
