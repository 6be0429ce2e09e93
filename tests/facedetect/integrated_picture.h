// A grey picture with its integral images, for judging single windows.
#pragma once

#include <vector>

#include "facedetect/cascade/window_context.h"
#include "facedetect/image/integral_image.h"

namespace zel::facedetect {

// The integral images live in the two vectors and a context from Context() points into them, so
// the picture must outlive its contexts.
class IntegratedPicture {
public:
    // `pixelAt(x, y)` gives the grey levels.
    template <typename PixelAt>
    IntegratedPicture(Size size, PixelAt pixelAt) : size_(size), sums_(size.area()), squares_(size.area()) {
        std::vector<uint8_t> pixels;
        for (int32_t y = 0; y < size.height; ++y) {
            // The order is row by row, as the packed plane below expects. The cast keeps eight
            // bits only, so pixelAt must stay within 0 to 255.
            for (int32_t x = 0; x < size.width; ++x) pixels.push_back(static_cast<uint8_t>(pixelAt(x, y)));
        }
        FdBuildIntegralImages(
            Plane<const uint8_t>::Packed(pixels.data(), size), Rect::Of(size), {.areaShift = AreaShift(size)},
            {Plane<uint32_t>::Packed(sums_.data(), size), Plane<uint32_t>::Packed(squares_.data(), size)});
    }

    // Takes the area shift from the same size as the constructor did, so that windows are judged
    // with the shift the integrals were built with.
    WindowContext Context(int32_t windowSize, int32_t scale) const {
        WindowContext context{.integral = Plane<const uint32_t>::Packed(sums_.data(), size_),
                              .integralSq = Plane<const uint32_t>::Packed(squares_.data(), size_),
                              .searchRect = Rect::Of(size_),
                              .areaShift = AreaShift(size_)};
        context.SetScale(windowSize, scale);
        return context;
    }

private:
    Size size_;
    std::vector<uint32_t> sums_;
    std::vector<uint32_t> squares_;
};

}  // namespace zel::facedetect
