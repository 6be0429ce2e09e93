// Centres the eye circles of a still picture on the irises.
#pragma once

#include <span>

#include "common/allocator.h"
#include "common/correction_params.h"
#include "common/plane.h"
#include "cpuengine/eyes/eye_tracker.h"
#include "cpuengine/iris/circle_fit.h"

namespace zel::cpuengine {

// Looks in the box around one eye of a face with this roll. ZEL_NO_SYSTEM_RESOURCES when memory is short; any other
// failure means that the box shows no iris.
Result<Circle> LocateIris(Allocator& allocator, Channel<const uint8_t> luma, const Rect& eyeBox, int32_t roll);

// Where both irises of a face are found, its two circles take their centres and twice their radii. `circleOwners`
// names the eye of each circle. ZEL_NOT_FOUND when no circle was moved.
ZelStatus MoveCirclesOntoIrises(Allocator& allocator, const ZelImage& image, std::span<const EyeKey> circleOwners,
                                CorrectionParams& params);

}  // namespace zel::cpuengine
