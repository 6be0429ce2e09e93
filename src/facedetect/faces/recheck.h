// The second look at a new face, in a small upright crop.
#pragma once

#include <cstdint>

#include "facedetect/cascade/window_context.h"
#include "facedetect/faces/face.h"

namespace zel::facedetect {

// Fills a crop of kRejectCropSize pixels whose middle kFaceWindowSize pixels show `box`, with its roll undone.
void SampleRecheckCrop(Plane<const uint8_t> luma, const Rect& box, int32_t roll, Plane<uint8_t> crop);

// ZEL_NOT_FOUND when it is no face after all. A face at an oblique roll is centred and scored anew on the way.
ZelStatus RecheckFace(Allocator& heap, Plane<const uint8_t> luma, uint32_t toneCurve, WindowContext windows,
                      FdFace& face);

}  // namespace zel::facedetect
