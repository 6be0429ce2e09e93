// A fast first look at many face windows at once, which spares FdClassifyWindow nearly all of its calls.
//
// One window at a time, a cascade spends its time on placing features and on branches that cannot be predicted. Here
// each box record is placed once and applied to all the windows that are left, without a branch.
#pragma once

#include <cstdint>
#include <span>

#include "facedetect/cascade/window_context.h"

namespace zel::facedetect {

inline constexpr size_t kScreenCapacity = 128;

// A set of face models, each under one symmetry.
using PoseMask = uint32_t;

// Those that FdClassifyWindow may come to at this pose, with probing.
PoseMask PoseMaskOf(int32_t roll, int32_t yaw);

// For each window, the members of `wanted` that might accept it: at a pose that has none of them, FdClassifyWindow
// with probing and the first variant gives no score. The windows, at most kScreenCapacity, lie inside the search
// region and are kFaceWindowSize units wide.
void ScreenWindows(WindowContext context, std::span<const Point> corners, PoseMask wanted, std::span<PoseMask> passed);

}  // namespace zel::facedetect
