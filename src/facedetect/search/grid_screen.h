// Screens the windows of a rung in batches, just ahead of the walk over them.
#pragma once

#include <array>
#include <span>

#include "facedetect/cascade/window_screen.h"
#include "facedetect/pose.h"
#include "facedetect/search/scan_grid.h"

namespace zel::facedetect {

class GridScreen {
public:
    // The walk begins in row `top` and goes by `step` over those of `corners` that show skin.
    GridScreen(const WindowContext& windows, const Rect& corners, int32_t top, Point step, const SkinBitmap& skin,
               std::span<const Pose> poses);

    // What might accept the window at `corner`: everything, where a jump has taken the walk off its lattice.
    // Positions must be asked for row by row, from left to right.
    PoseMask At(Point corner);

private:
    void ScreenNextBatch();

    const WindowContext& windows_;
    const SkinBitmap& skin_;
    Rect corners_;
    Point step_;
    PoseMask wanted_ = 0;
    Point unscreened_;  // The lattice point after the batch.

    std::array<Point, kScreenCapacity> batch_;
    std::array<PoseMask, kScreenCapacity> passed_;
    size_t batchSize_ = 0;
    size_t cursor_ = 0;
};

}  // namespace zel::facedetect
