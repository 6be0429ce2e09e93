// The faces of a frame at two reduced working sizes, for the effects that search the picture: blush and deflash.
#pragma once

#include <array>
#include <cstdint>

#include "common/allocator.h"
#include "common/correction_params.h"
#include "common/fixed_point.h"
#include "zel/zel.h"

namespace zel::cpudraw {

// Takes coordinates from one grid to another, rounding each to the nearest.
struct GridScale {
    int64_t x = 0;  // Q10.
    int64_t y = 0;

    // `from` is not empty.
    static constexpr GridScale Between(Size from, Size to) {
        return {int64_t{to.width} * 1024 / from.width, int64_t{to.height} * 1024 / from.height};
    }

    constexpr int32_t ApplyX(int32_t value) const { return static_cast<int32_t>(RoundShift(value * x, 10)); }
    constexpr int32_t ApplyY(int32_t value) const { return static_cast<int32_t>(RoundShift(value * y, 10)); }
    constexpr Rect Apply(const Rect& rect) const {
        return {ApplyX(rect.x), ApplyY(rect.y), ApplyX(rect.width), ApplyY(rect.height)};
    }
};

// At the large working size, but for `smallBox`.
struct FaceEffectFace {
    uint32_t id = 0;
    int32_t roll = 0;  // -179 to 180.
    Rect box;          // About the landmarks; all zero without them.
    Rect smallBox;
    std::array<Rect, 2> eyes;
    FacePoints points;
    uint8_t blushLevel = 0;
};

struct FaceEffectContext {
    Allocator& allocator;
    ZelImage frame;
    Size large;  // Even, and at most 1024 long.
    Size small;  // Even, and at most 320 long.
    GridScale largeToFrame;
    Buffer<FaceEffectFace> faces;  // In the order of the parameters' faces.
};

// The face's points on a grid that covers the frame as `large` does.
FacePoints PointsOnGrid(const FaceEffectFace& face, Size large, Size grid);

// Also replaces the rectangle of each face in `params` by the box of its landmarks.
Result<FaceEffectContext> PrepareFaceEffectContext(Allocator& allocator, CorrectionParams& params,
                                                   const ZelImage& frame);

}  // namespace zel::cpudraw
