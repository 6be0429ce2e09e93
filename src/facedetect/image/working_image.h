// The one image layout that the detector works on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/plane.h"

namespace zel::facedetect {

// A view of a luma plane and of its chroma: one (V, U) pair of bytes for each 2 x 2 block of pixels. `pairs` is as
// many bytes wide as `luma` and half as high; an image without it holds luma only.
template <typename Byte>
struct BasicWorkingImage {
    Plane<Byte> luma;
    Plane<Byte> pairs;

    // The two planes back to back and without gaps. Both sides of `size` are even.
    static BasicWorkingImage Contiguous(Byte* pixels, Size size) {
        Byte* chroma = pixels + static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
        return {Plane<Byte>::Packed(pixels, size), Plane<Byte>::Packed(chroma, {size.width, size.height / 2})};
    }

    bool lumaOnly() const { return pairs.empty(); }

    operator BasicWorkingImage<const Byte>() const requires(!std::is_const_v<Byte>) { return {luma, pairs}; }
};

using WorkingImage = BasicWorkingImage<uint8_t>;
using ConstWorkingImage = BasicWorkingImage<const uint8_t>;

}  // namespace zel::facedetect
