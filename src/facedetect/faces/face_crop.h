// A small upright copy of a face with integral images of its own, in which windows are judged.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "facedetect/cascade/window_context.h"

namespace zel::facedetect {

class FaceCrop {
public:
    static Result<FaceCrop> Create(Allocator& heap, Size size);

    // For the caller to fill.
    Plane<uint8_t> pixels() const { return pixels_.view(); }

    // The mean luma of the middle three fifths.
    int32_t MiddleLuma() const;

    // Builds the integral images through a tone curve and points `windows` at them.
    void Integrate(uint32_t toneCurve, WindowContext& windows) const;

private:
    OwnedPlane<uint8_t> pixels_;
    OwnedPlane<uint32_t> integral_;
    OwnedPlane<uint32_t> integralSq_;
};

}  // namespace zel::facedetect
