/*
 * Warps a circle about each listed eye, with one routine for packed YUYV and another for
 * semi-planar frames. The warp gets a quarter of the item's radius but at least 1: 42 gives 10,
 * and 3 gives 1.
 */
#include <algorithm>

#include "cpudraw/effects/eye_warp.h"
#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {

ZelStatus RunEyeEnlargement(const StageContext& context) {
    const bool packed = context.frame.format == ZEL_IMG_YUYV;
    if (!packed && !IsSemiPlanar(context.frame.format)) return ZEL_NOT_SUPPORTED;

    const auto warp = packed ? WarpEyeCirclePacked : WarpEyeCircle;
    return CorrectEach(context.params.circles.size(), [&](size_t index) {
        const EyeCircleItem& eye = context.params.circles[index];
        return warp(context.allocator, context.frame, {eye.centre, std::max(eye.radius / 4, 1)}, eye.level);
    });
}

}  // namespace zel::cpudraw
