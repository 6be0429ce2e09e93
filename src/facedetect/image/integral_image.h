// Integral images: running sums from which the sum of any box takes four reads.
#pragma once

#include <cstdint>

#include "common/geometry.h"
#include "common/plane.h"

namespace zel::facedetect {

// Entry (x, y) holds the inclusive sum up to pixel (x, y), counted from the corner of the region that was built.
// There is no border of zeros, so a box never starts on the region's first row or column. Sums wrap.
struct IntegralImages {
    Plane<uint32_t> integral;
    Plane<uint32_t> integralSq;  // of the squared pixels, each row's running sum shifted right by the area shift
};

struct IntegralOptions {
    uint32_t toneCurve = 0;      // index for FdToneCurves
    int32_t areaShift = 0;       // see AreaShift
    bool continuesBand = false;  // the row above the region holds the sums of an earlier slice
};

// The shift that keeps the squared sums of an image of this size within 32 bits.
int32_t AreaShift(Size size);

// Builds both images over `region`, which lies inside `luma` and inside the two planes.
void FdBuildIntegralImages(Plane<const uint8_t> luma, Rect region, const IntegralOptions& options,
                           const IntegralImages& images);

// The sum of the pixels of `box`, whose corner is at least (1, 1).
inline uint32_t BoxSum(Plane<const uint32_t> integral, Rect box) {
    const uint32_t* above = integral.Row(box.y - 1) + (box.x - 1);
    const uint32_t* last = integral.Row(box.y - 1 + box.height) + (box.x - 1);
    return last[box.width] - last[0] - above[box.width] + above[0];
}

}  // namespace zel::facedetect
