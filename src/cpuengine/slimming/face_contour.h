// Moves the nodes around one face, for one pass. With the face turned upright, a node below the eyes moves away from
// the centre line by the product of a side profile, which is 0 on that line and at the reach, and a vertical tent,
// which is 0 at the eyes and below the chin (for the nose: below its base).
//
// The two variants have the same steps but their own curves. Only the one in doubles spares the mouth and lifts the
// chin; the fixed one puts every node that it visits on a whole pixel.
#pragma once

#include <cstdint>
#include <span>

#include "common/tuning.h"
#include "cpuengine/rotation.h"
#include "cpuengine/slimming/slimming_frame.h"

namespace zel::cpuengine {

struct PointQ8 {
    int64_t x = 0;
    int64_t y = 0;
};

// No side of the moved area ends nearer to the left border than this, in pixels of the upright face.
inline constexpr int32_t kLeftmostEdge = 2;

void FitFaceContourFixed(const SlimmingTuning& tuning, const SlimmingFrame& frame, SlimmingPass pass, uint8_t level,
                         std::span<PointQ8> nodes);

void FitFaceContour(const SlimmingTuning& tuning, const SlimmingFrame& frame, SlimmingPass pass, uint8_t level,
                    std::span<PointF64> nodes);

}  // namespace zel::cpuengine
