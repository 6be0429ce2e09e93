// The scan of one rung of the scale ladder.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "facedetect/search/searched_frame.h"

namespace zel::facedetect {

// A run of a grid's windows, counted row by row.
struct WindowRun {
    int32_t start = 0;
    int32_t budget = std::numeric_limits<int32_t>::max();
};

// Slides the rung's window over `region`, tries each pose at each position and adds a face for every place where
// enough neighbouring windows agree. Ends early at the face limit.
ZelStatus FdScanScale(FdContext& context, const SearchArea& area, Rung rung, const Rect& region,
                      std::span<const Pose> poses, WindowRun run = {});

}  // namespace zel::facedetect
