// For the stages that recolour the whole frame. Samples are copied out a run at a time, so that one loop over adjacent
// bytes serves every layout.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/image.h"
#include "common/yuv.h"

namespace zel::cpudraw {

// The components are 0 to 255.
constexpr uint8_t LumaOf(int32_t red, int32_t green, int32_t blue) {
    return static_cast<uint8_t>(std::min(RoundShift(kLumaWeights.Apply(red, green, blue), 16), 255));
}

// With kUWeights or kVWeights.
constexpr uint8_t ChromaOf(const RgbWeights& weights, int32_t red, int32_t green, int32_t blue) {
    return ClampToByte(kNeutralChroma + RoundShiftAway(weights.Apply(red, green, blue), 16));
}

constexpr bool IsRecolorable(ZelImageFormat format) {
    return format == ZEL_IMG_NV12 || format == ZEL_IMG_NV21 || format == ZEL_IMG_I420 || format == ZEL_IMG_422_PLANAR ||
           format == ZEL_IMG_444_PLANAR || format == ZEL_IMG_YUYV || format == ZEL_IMG_UYVY;
}

// A part of one chroma row, with the one or two luma rows that share it.
struct ColorRun {
    static constexpr int32_t kLength = 256;
    using Samples = std::array<uint8_t, kLength>;

    Size pixels;
    int32_t samples = 0;  // Of each chroma component.
    std::array<uint8_t, 2 * kLength> luma;
    Samples u, v;

    Plane<uint8_t> lumaRows() { return Plane<uint8_t>::Packed(luma.data(), pixels); }

    // `part` is the run's place in the frame.
    void Load(const YuvChannels& part);
    void Store(const YuvChannels& part);
};

// Lets `recolor(ColorRun&)` change the luma rows from `firstRow` up to `endRow`, which cut no chroma row.
template <typename Recolor>
void RecolorRows(const ZelImage& frame, int32_t firstRow, int32_t endRow, Recolor recolor) {
    const YuvChannels channels = ChannelsOf(frame);
    const int shiftX = ChromaShiftX(frame.format);
    const int shiftY = ChromaShiftY(frame.format);
    ColorRun run;
    for (int32_t y = firstRow; y < endRow; y += 1 << shiftY) {
        for (int32_t x = 0; x < frame.width; x += ColorRun::kLength) {
            run.pixels = {std::min(ColorRun::kLength, frame.width - x), 1 << shiftY};
            run.samples = run.pixels.width >> shiftX;
            const Channel<uint8_t> luma = channels.y.Crop(Rect::At({x, y}, run.pixels));
            const Rect chroma{x >> shiftX, y >> shiftY, run.samples, 1};
            run.Load({luma, channels.u.Crop(chroma), channels.v.Crop(chroma)});
            recolor(run);
            run.Store({luma, channels.u.Crop(chroma), channels.v.Crop(chroma)});
        }
    }
}

}  // namespace zel::cpudraw
