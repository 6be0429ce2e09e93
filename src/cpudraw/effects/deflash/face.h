// What deflash learns about one face, and the reduced grids on which it does.
#pragma once

#include <cstdint>

#include "common/static_vector.h"
#include "common/yuv.h"
#include "cpudraw/effects/face_effect_context.h"

namespace zel::cpudraw::deflash {

// The skin is found on the quarter grid, the highlights on the half grid.
inline constexpr int32_t kQuarter = 4;
inline constexpr int32_t kHalf = 2;

constexpr int32_t DivideUp(int32_t value, int32_t divisor) {
    return (value + divisor - 1) / divisor;
}

constexpr Size ReducedGrid(const ZelImage& frame, int32_t reduction) {
    return {DivideUp(frame.width, reduction), DivideUp(frame.height, reduction)};
}

struct Face {
    const FaceEffectFace* geometry = nullptr;
    Rect head;  // Its ComputeRotatedFaceBox.
    Yuv skinMean;

    // The rest holds only for a face that shines.
    bool shines = false;
    uint8_t brightestSkin = 0;  // Of the smoothed luma.
    uint8_t repairRadius = 0;   // At the large working size.

    bool hasEyes() const { return geometry->eyes[0].width != 0 && geometry->eyes[1].width != 0; }
};

using Faces = StaticVector<Face, kMaxFaces>;

// Where the forehead points in the frame.
enum class Heading { kUp, kRight, kDown, kLeft };

Heading HeadingOf(int32_t roll);

// Moves each side outwards by its margin, that towards `heading` by `foreheadMargin` instead.
Rect GrowTowards(const Rect& box, Heading heading, Point margin, Point foreheadMargin);

// Moves the corner into the grid and cuts the size to it, then rounds all four values down to even.
Rect FitEvenly(const Rect& box, Size grid);

// A quarter of the face's height along its axis, less one in `divisor` of it: more than 0 only along that axis.
Point AxialMargin(const FaceEffectFace& face, int32_t divisor);

// The landmarks end at the brows and take in the ears' side of the cheeks. This box has the forehead instead.
Rect ComputeRotatedFaceBox(const FaceEffectFace& face, Size large);

}  // namespace zel::cpudraw::deflash
