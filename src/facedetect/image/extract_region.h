// Image intake: brings a caller's image of any accepted layout into the working layout.
#pragma once

#include "common/geometry.h"
#include "facedetect/facedetect.h"
#include "facedetect/image/working_image.h"

namespace zel::facedetect {

enum class Placement {
    kInPlace,  // the region keeps its position
    kTopLeft,  // the region goes to the destination's corner
};

// Copies or converts `region` of `source`, with its corner and size rounded down to even values. The caller has
// checked the source's format, strides and planes, and that the region lies inside both images.
void FdExtractRegion(const FdImage& source, Rect region, WorkingImage destination,
                     Placement placement = Placement::kInPlace);

}  // namespace zel::facedetect
