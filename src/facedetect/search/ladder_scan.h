// The two ways through the scale ladder: all of it at once, or one frame's share.
#pragma once

#include <cstdint>
#include <span>

#include "facedetect/search/searched_frame.h"

namespace zel::facedetect {

// The windows of each rung relative to those of the first: the unit in which a still reports its progress.
using RungCosts = StaticVector<int32_t, ScaleLadder::capacity()>;

RungCosts RelativeRungCosts(const FdContext& context, const Rect& searchRect);

// Scans every rung at every pose and reports each rung's cost when it is done.
ZelStatus FdSetupAngleScan(FdContext& context, const SearchArea& area, std::span<const Pose> poses,
                           const RungCosts& costs);

// Of the windows of all rungs taken as one row, those that fall to one frame of a cycle.
struct FrameShare {
    int32_t skip = 0;
    int32_t budget = 0;
};

FrameShare ShareOfFrame(int32_t windows, const ScanCycle& cycle);

// Scans this frame's share at one pose.
ZelStatus FdScheduleScales(FdContext& context, const SearchArea& area, Pose pose);

}  // namespace zel::facedetect
