// Decimation of the working image, and the turned and scaled crops that faces are examined in.
#pragma once

#include <cstdint>

#include "common/geometry.h"
#include "common/plane.h"
#include "facedetect/image/working_image.h"

namespace zel::facedetect {

// Takes every second (`shift` 1) or fourth (`shift` 2) pixel and chroma pair of `source`, without filtering.
// `region` is in destination pixels and has an even corner.
void FdDownscale(ConstWorkingImage source, WorkingImage destination, int shift, Rect region);
void FdDownscale(ConstWorkingImage source, WorkingImage destination, int shift);

// One of the four rolls under which the pixel grid maps onto itself.
constexpr bool IsRightAngle(int32_t roll) {
    return roll == 0 || roll == 90 || roll == -90 || roll == 180;
}

// One step of a bilinear sample, rounded down. `fraction` is Q16.
constexpr int32_t Interpolate(int32_t from, int32_t to, int32_t fraction) {
    return from + (((to - from) * fraction) >> 16);
}

// What a crop shows beyond the borders of its source.
inline constexpr uint8_t kOutsideLuma = 128;

// Where a crop lies in its source, in whole source pixels.
struct CropPlacement {
    int32_t angle = 0;     // degrees, clockwise on screen; the crop undoes this roll
    Point start;           // the crop's first pixel before it is turned
    Point centre;          // what it is turned about
    int32_t scale = 1024;  // source pixels per crop pixel, Q10
};

// Fills `crop` by bilinear sampling, or with the nearest pixels for an unscaled quarter turn.
void FdRotateCrop(Plane<const uint8_t> source, Plane<uint8_t> crop, const CropPlacement& placement);

}  // namespace zel::facedetect
