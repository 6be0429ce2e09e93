// The library's face alignment behind a C function, for faces.py.
#include "classifier/alignment.h"

// `pixels` and `crop` are packed; `eyes` holds two points.
extern "C" ZEL_API int32_t FcCropForTraining(const uint8_t* pixels, int32_t width, int32_t height,
                                             const zel::Point* eyes, uint8_t* crop) {
    using namespace zel;
    return classifier::CropFace(Plane<const uint8_t>::Packed(pixels, {width, height}),
                                {.eye1 = eyes[0], .eye2 = eyes[1]},
                                Plane<uint8_t>::Packed(crop, classifier::kCropSize));
}
