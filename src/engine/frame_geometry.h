// The sizes at which a frame is worked on, and the way from one to another.
#pragma once

#include <cstdint>

#include "common/correction_params.h"
#include "common/geometry.h"

namespace zel::engine {

// Of the reduced copy in which faces are sought and analysed. Both sides are even.
Size DetectionSize(Size frame);

// At which the GPU draws.
Size ProcessingSize(Size frame, uint32_t createFlags);

// Takes geometry from the pixels of one image to those of another, in Q14 and rounding down.
class Scale {
public:
    // `from` is not empty.
    constexpr Scale(Size from, Size to)
        : x_((int64_t{to.width} << kBits) / from.width), y_((int64_t{to.height} << kBits) / from.height) {}

    constexpr int32_t X(int32_t value) const { return static_cast<int32_t>((value * x_) >> kBits); }
    constexpr int32_t Y(int32_t value) const { return static_cast<int32_t>((value * y_) >> kBits); }

    constexpr Point operator()(Point point) const { return {X(point.x), Y(point.y)}; }
    constexpr Rect operator()(const Rect& rect) const { return {X(rect.x), Y(rect.y), X(rect.width), Y(rect.height)}; }
    FacePoints operator()(FacePoints points) const;
    CorrectionFace operator()(CorrectionFace face) const;
    EyeRegionItem operator()(EyeRegionItem region) const;
    EyeCircleItem operator()(EyeCircleItem circle) const;

private:
    static constexpr int kBits = 14;

    int64_t x_;
    int64_t y_;
};

}  // namespace zel::engine
