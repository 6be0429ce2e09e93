// Scales the red, green and blue of every pixel; the brightness follows the gains.
#include "common/image.h"
#include "common/tint.h"
#include "cpudraw/imaging/bands.h"
#include "cpudraw/imaging/color_runs.h"
#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {
namespace {

// The gain 255 is just under one.
constexpr int32_t Scale(uint16_t value, uint8_t gain) {
    return (uint32_t{value} * static_cast<uint16_t>(gain * 257)) >> 16;
}

// Sample i belongs to the pixels from i * kPixelsPerSample on. With kNewChroma it takes the colour of the last of them.
template <int kPixelsPerSample, bool kNewChroma>
void TintRow(Rgb gains, int32_t samples, uint8_t* __restrict luma, uint8_t* __restrict u, uint8_t* __restrict v) {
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

// The last of the luma rows sets the chroma.
template <int kPixelsPerSample>
void TintRun(Rgb gains, ColorRun& run) {
    for (int32_t y = 0; y < run.pixels.height; ++y) {
        const auto tint =
            y + 1 < run.pixels.height ? TintRow<kPixelsPerSample, false> : TintRow<kPixelsPerSample, true>;
        tint(gains, run.samples, run.lumaRows().Row(y), run.u.data(), run.v.data());
    }
}

}  // namespace

ZelStatus RunColorTemperature(const StageContext& context) {
    const ZelImage& frame = context.frame;
    if (!IsRecolorable(frame.format)) return ZEL_FMT_NOT_SUPPORTED;

    const Rgb gains = TintGains(context.params.ctemp);
    const auto tintRun = ChromaShiftX(frame.format) ? TintRun<2> : TintRun<1>;
    ForEachBand(frame.height, LightBandRows(frame.width), [&](int32_t firstRow, int32_t endRow) {
        RecolorRows(frame, firstRow, endRow, [&](ColorRun& run) { tintRun(gains, run); });
    });
    return ZEL_OK;
}

}  // namespace zel::cpudraw
