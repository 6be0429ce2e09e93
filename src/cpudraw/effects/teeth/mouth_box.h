// The box about a mouth in which its teeth are looked for: reduced to the working scale and turned upright.
#pragma once

#include <cstdint>

#include "common/face_points.h"
#include "common/status.h"

namespace zel::cpudraw {

struct MouthBox {
    int32_t scale = 1;  // Frame pixels in a working pixel.
    Point centre;       // Working pixels, like the size.
    Size size;          // Both sides are odd.
    int32_t angle = 0;  // Degrees, from the mouth's left corner to its right.

    // The landmarks in the box's own coordinates: the corners lie on a row and the upper lip above the lower.
    FacePoints points;
};

// ZEL_NO_CORRECTION when the box does not fit into the frame.
Result<MouthBox> MeasureMouth(const FacePoints& points, Size frame);

}  // namespace zel::cpudraw
