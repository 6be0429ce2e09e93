// The two arcs where the iris meets the white of the eye.
#pragma once

#include <span>

#include "common/plane.h"
#include "common/static_vector.h"
#include "cpuengine/iris/eye_patch.h"
#include "cpuengine/iris/iris_span.h"

namespace zel::cpuengine {

// At most one point a row on each side.
using IrisBoundary = StaticVector<Point, 2 * kMaxPatchHeight>;

// The sum of the `radius` pixels after column `x` less that of those before it: positive where the row brightens.
// Beyond its ends the row continues with its first and last pixel.
int32_t EdgeResponse(std::span<const uint8_t> row, int32_t x, int32_t radius);

// Starts each arc at the clearest edge near its end of `span` and follows it up and down while it lasts.
// ZEL_NOT_FOUND when a side has no edge.
Result<IrisBoundary> TraceIrisBoundary(Plane<const uint8_t> band, int32_t darkestRow, IrisSpan span);

}  // namespace zel::cpuengine
