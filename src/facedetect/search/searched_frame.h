// Prepares a frame for the scan: its statistics, its skin map and its integral images.
#pragma once

#include "facedetect/context.h"

namespace zel::facedetect {

// Measures the current frame, and relaxes the cascades when it is dark.
void MeasureFrame(FdContext& context);

// Maps the skin of the current frame inside `region`, if its colours are of use.
void MapSkin(FdContext& context, const Rect& region);

// Builds this frame's share of the integral images of `region`: all of them for a still, half or all in video. True
// when that completes them.
bool FdPrepareSlice(FdContext& context, const Rect& region);

// What a scan works on.
struct SearchArea {
    const FrameSet& frame;
    WindowContext windows;  // Its search rectangle is the region to be scanned.
};

// The centred search region of the frame that the integral images describe.
SearchArea PreparedSearchArea(FdContext& context);

}  // namespace zel::facedetect
