// The faces of the analysis image as RGB: a small copy of one to measure, and a way to recolour them all.
#pragma once

#include <array>
#include <span>

#include "common/correction_params.h"
#include "common/image.h"
#include "common/yuv.h"

namespace zel::cpuengine {

// Both round down, where those of common/yuv.h round to the nearest.
constexpr Rgb FloorToRgb(Yuv color) {
    const int32_t u = color.u - kNeutralChroma;
    const int32_t v = color.v - kNeutralChroma;
    return {ClampToByte(color.y + (kRedFromV * v >> 16)),
            ClampToByte(color.y + ((kGreenFromU * u + kGreenFromV * v) >> 16)),
            ClampToByte(color.y + (kBlueFromU * u >> 16))};
}

constexpr uint8_t FloorLuma(Rgb color) {
    return ClampToByte(kLumaWeights.Apply(color.r, color.g, color.b) >> 16);
}

// The later of equals. `faces` is not empty.
const CorrectionFace& LargestFace(std::span<const CorrectionFace> faces);

inline constexpr int32_t kCropSide = 100;
using CropPixels = std::array<Rgb, kCropSide * kCropSide>;

// What `rect` covers of the image, scaled to a longer side of kCropSide, as a packed plane in `storage`.
// Empty when that is nothing, or too thin, or the format is not YUV or grey.
Plane<Rgb> CropToRgb(const ZelImage& image, const Rect& rect, CropPixels& storage);

// Gives each pixel of each face's rectangle the luma of `recolor(rgb, luma)`. Only in planar images.
template <typename Recolor>
void RecolorFaces(const ZelImage& image, std::span<const CorrectionFace> faces, Recolor recolor) {
    if (PlaneCountOf(image.format) != 3) return;
    const YuvPixels pixels(image);
    const Plane<uint8_t> luma = LumaPlane(image);
    for (const CorrectionFace& face : faces) {
        const Rect rect = Intersection(face.rect, luma.bounds());
        for (int32_t y = rect.y; y < rect.bottom(); ++y) {
            for (int32_t x = rect.x; x < rect.right(); ++x) {
                const Yuv color = pixels.At(x, y);
                luma.At(x, y) = FloorLuma(recolor(FloorToRgb(color), color.y));
            }
        }
    }
}

}  // namespace zel::cpuengine
