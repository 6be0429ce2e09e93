/*
 * Holds a crop's pixels and two integral images in planes of one size. The caller fills `pixels()`
 * after Create, then calls Integrate, which has to be repeated whenever the pixels change. The
 * window context afterwards points into the crop's own planes, so the crop must outlive its use.
 */
#include "facedetect/faces/face_crop.h"

#include "facedetect/boxes.h"
#include "facedetect/image/integral_image.h"

namespace zel::facedetect {

Result<FaceCrop> FaceCrop::Create(Allocator& heap, Size size) {
    FaceCrop crop;
    ZEL_TRY_ASSIGN(crop.pixels_, OwnedPlane<uint8_t>::Create(heap, size));
    ZEL_TRY_ASSIGN(crop.integral_, OwnedPlane<uint32_t>::Create(heap, size));
    ZEL_TRY_ASSIGN(crop.integralSq_, OwnedPlane<uint32_t>::Create(heap, size));
    return crop;
}

int32_t FaceCrop::MiddleLuma() const {
    constexpr int32_t kMargin = 205;  // Q10.
    const Plane<const uint8_t> luma = pixels();
    // Cuts a fifth off each side: a width of 100 leaves 60, of which every second pixel is read,
    // 30 per row.
    const Rect middle = luma.bounds().GrownBy(-MulQ10(luma.width, kMargin), -MulQ10(luma.height, kMargin));
    const Size samples{middle.width / 2, middle.height / 2};
    // A crop too small to yield a sample gives 0 instead of a division by zero.
    if (samples.empty()) return 0;

    int32_t sum = 0;
    for (int32_t row = 0; row < samples.height; ++row) {
        const uint8_t* line = luma.Row(middle.y + 2 * row) + middle.x;
        for (int32_t column = 0; column < samples.width; ++column) sum += line[2 * column];
    }
    return sum / (samples.width * samples.height);
}

void FaceCrop::Integrate(uint32_t toneCurve, WindowContext& windows) const {
    FdBuildIntegralImages(pixels(), pixels().bounds(), {.toneCurve = toneCurve, .areaShift = windows.areaShift},
                          {integral_.view(), integralSq_.view()});
    windows.integral = integral_.view();
    windows.integralSq = integralSq_.view();
    windows.searchRect = pixels().bounds();
}

}  // namespace zel::facedetect
