// Scales the red, green and blue of every pixel; the brightness follows the gains.
#include <algorithm>
#include <array>

#include "common/image.h"
#include "common/tint.h"
#include "cpudraw/imaging/color_conversion.h"
#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {
namespace {

// Samples are copied out of the frame a run at a time, so that one loop over adjacent bytes serves every layout.
constexpr int32_t kRunLength = 512;
using Run = std::array<uint8_t, kRunLength>;

// The gain 255 is just under one.
constexpr int32_t Scale(uint16_t value, uint8_t gain) {
    return (uint32_t{value} * static_cast<uint16_t>(gain * 257)) >> 16;
}

// Sample i belongs to the pixels from i * kPixelsPerSample on. With kNewChroma it takes the colour of the last of them.
template <int kPixelsPerSample, bool kNewChroma>
void TintRun(Rgb gains, int32_t samples, uint8_t* __restrict luma, uint8_t* __restrict u, uint8_t* __restrict v) {
    for (int32_t i = 0; i < samples; ++i) {
        for (int pixel = 0; pixel < kPixelsPerSample; ++pixel) {
            uint8_t& y = luma[i * kPixelsPerSample + pixel];
            const Rgb color = ToRgb({y, u[i], v[i]});
            const int32_t red = Scale(color.r, gains.r);
            const int32_t green = Scale(color.g, gains.g);
            const int32_t blue = Scale(color.b, gains.b);
            y = LumaOf(red, green, blue);
            if (kNewChroma && pixel == kPixelsPerSample - 1) {
                u[i] = ChromaOf(kUWeights, red, green, blue);
                v[i] = ChromaOf(kVWeights, red, green, blue);
            }
        }
    }
}

// `block` is a part of one chroma row with the luma rows that share it. The last of those sets the chroma.
template <int kPixelsPerSample>
void TintBlock(Rgb gains, const YuvChannels& block) {
    Run luma, u, v;
    const auto rowOf = [](Run& run, int32_t width) { return Channel<uint8_t>{run.data(), width, 1}; };
    const int32_t samples = block.u.width;

    CopyChannel(block.u, rowOf(u, samples));
    CopyChannel(block.v, rowOf(v, samples));
    for (int32_t y = 0; y < block.y.height; ++y) {
        const Channel<uint8_t> row = block.y.Crop({0, y, block.y.width, 1});
        const auto tint = y + 1 < block.y.height ? TintRun<kPixelsPerSample, false> : TintRun<kPixelsPerSample, true>;
        CopyChannel(row, rowOf(luma, row.width));
        tint(gains, samples, luma.data(), u.data(), v.data());
        CopyChannel(rowOf(luma, row.width), row);
    }
    CopyChannel(rowOf(u, samples), block.u);
    CopyChannel(rowOf(v, samples), block.v);
}

}  // namespace

ZelStatus RunColorTemperature(const StageContext& context) {
    const ZelImage& frame = context.frame;
    if (!IsRecolorable(frame.format)) return ZEL_FMT_NOT_SUPPORTED;

    const Rgb gains = TintGains(context.params.ctemp);
    const YuvChannels channels = ChannelsOf(frame);
    const int shiftX = ChromaShiftX(frame.format);
    const int shiftY = ChromaShiftY(frame.format);
    const auto tintBlock = shiftX ? TintBlock<2> : TintBlock<1>;
    for (int32_t row = 0; row < channels.u.height; ++row) {
        for (int32_t x = 0; x < frame.width; x += kRunLength) {
            const Rect pixels{x, row << shiftY, std::min(kRunLength, frame.width - x), 1 << shiftY};
            const Rect samples{x >> shiftX, row, pixels.width >> shiftX, 1};
            tintBlock(gains, {channels.y.Crop(pixels), channels.u.Crop(samples), channels.v.Crop(samples)});
        }
    }
    return ZEL_OK;
}

}  // namespace zel::cpudraw
