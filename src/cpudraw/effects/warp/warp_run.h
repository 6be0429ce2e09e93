// Resamples the pixels of one run of the warp field from a copy of the frame's rows.
#pragma once

#include <algorithm>

#include "common/image.h"
#include "cpudraw/effects/warp/warp_field.h"

namespace zel::cpudraw {

// Where a run's pixels come from, in the pixels of the copy.
struct RunSources {
    // A pixel of the copy, and 256ths of the way to the next.
    struct Source {
        int32_t x, y;
        int32_t across, down;
    };

    // The run lies in the copy's row `y`.
    RunSources(const WarpField::Run& run, int32_t y, Size copy)
        : first(run.first),
          end(run.end),
          startX((int64_t{run.first} << 16) + run.shiftX),
          startY((int64_t{y} << 16) + run.shiftY),
          stepX((1 << 16) + run.stepX),
          stepY(run.stepY),
          last{copy.width - 1, copy.height - 1} {}

    // In Q16; they may lie beyond the copy.
    int64_t ColumnOf(int32_t x) const { return startX + stepX * (x - first); }
    int64_t RowOf(int32_t x) const { return startY + stepY * (x - first); }

    // Beyond the copy, its border repeats.
    Source At(int32_t x) const {
        const auto column = std::clamp<int64_t>(ColumnOf(x), 0, int64_t{last.x} << 16);
        const auto row = std::clamp<int64_t>(RowOf(x), 0, int64_t{last.y} << 16);
        return {static_cast<int32_t>(column >> 16), static_cast<int32_t>(row >> 16),
                static_cast<int32_t>(column >> 8) & 255, static_cast<int32_t>(row >> 8) & 255};
    }

    int32_t first, end;
    int64_t startX, startY, stepX, stepY;
    Point last;
};

// Bilinearly, into a row of the frame, which has the copy's layout.
void WarpLuma(Channel<const uint8_t> from, RunSources sources, uint8_t* row);

// Its definition, without vectors, for the pixels from `first` up to `end`.
void WarpLumaPlainly(Channel<const uint8_t> from, RunSources sources, int32_t first, int32_t end, uint8_t* row);

// Chroma is not interpolated. It follows the first pixel of each pair, or in a packed frame the second.
void WarpChroma(YuvChannels from, RunSources sources, YuvChannels to, int32_t y, ZelImageFormat format);

}  // namespace zel::cpudraw
