// Sends every luma through the light curve, and every chroma sample through the colour gains of its brightness.
#include <array>

#include "common/image.h"
#include "cpudraw/imaging/color_conversion.h"
#include "cpudraw/imaging/masked_curves.h"
#include "cpudraw/imaging/task_pool.h"
#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {
namespace {

constexpr int32_t kRowsPerJob = 100;  // Even, so that no two jobs share a chroma row.
constexpr int kGainBits = 10;

struct Color {
    int32_t red, green, blue;

    Color ScaledBy(const Color& gains) const {
        return {RoundShift(gains.red * red, kGainBits), RoundShift(gains.green * green, kGainBits),
                RoundShift(gains.blue * blue, kGainBits)};
    }
    Color MovedTowards(const Color& target, int32_t weightQ8) const {
        return {red + (((target.red - red) * weightQ8) >> 8), green + (((target.green - green) * weightQ8) >> 8),
                blue + (((target.blue - blue) * weightQ8) >> 8)};
    }
    int32_t luma() const { return LumaOf(red, green, blue); }
};

struct CurveTables {
    explicit CurveTables(const CorrectionParams& params) : colorWeightQ8(params.colorStrength >> 1) {
        const auto gainOf = [](uint8_t code) { return (code << kGainBits) / 255; };
        for (int32_t level = 0; level < 256; ++level) {
            light[level] = MoveTowards(level, params.faceLightCurve[level], params.lightStrength);
            const auto& [red, green, blue] = params.colorCurves[level];
            std::fill_n(&gains[3 * level], 3, Color{gainOf(red), gainOf(green), gainOf(blue)});
        }
    }

    Curve light;
    std::array<Color, 3 * 256> gains;  // By R + G + B. Only their ratios count, since the luma is restored.
    int32_t colorWeightQ8;             // At most a half.
};

// The colour under its gains, at the luma that it had. The components may exceed 255.
Color CorrectedColor(const CurveTables& tables, const Color& color) {
    const Color gained = color.ScaledBy(tables.gains[color.red + color.green + color.blue]);
    if (gained.luma() == 0) return gained;
    const int32_t restoring = (color.luma() << kGainBits) / gained.luma();
    return gained.ScaledBy({restoring, restoring, restoring});
}

// A sample takes the luma of the first of its pixels in `lumaRow`. The conversion also brings it into gamut.
void CorrectChromaRow(const CurveTables& tables, const ZelImage& frame, const YuvChannels& channels, int32_t lumaRow) {
    const int32_t row = lumaRow >> ChromaShiftY(frame.format);
    for (int32_t x = 0; x < channels.u.width; ++x) {
        uint8_t& u = channels.u.At(x, row);
        uint8_t& v = channels.v.At(x, row);
        const Rgb rgb = ToRgb({channels.y.At(x << ChromaShiftX(frame.format), lumaRow), u, v});
        Color color{rgb.r, rgb.g, rgb.b};
        if (tables.colorWeightQ8 != 0) color = color.MovedTowards(CorrectedColor(tables, color), tables.colorWeightQ8);
        u = ChromaOf(kUWeights, color.red, color.green, color.blue);
        v = ChromaOf(kVWeights, color.red, color.green, color.blue);
    }
}

void CurveRowJob(const CurveTables& tables, const ZelImage& frame, int32_t firstRow, int32_t endRow) {
    const YuvChannels channels = ChannelsOf(frame);
    const Channel<uint8_t> luma = channels.y;
    for (int32_t y = firstRow; y < endRow; ++y) {
        const bool lastOfItsChroma = ChromaShiftY(frame.format) == 0 || y % 2 == 1;
        if (lastOfItsChroma) CorrectChromaRow(tables, frame, channels, y);
        for (int32_t x = 0; x < luma.width; ++x) luma.At(x, y) = tables.light[luma.At(x, y)];
    }
}

}  // namespace

ZelStatus RunLightAndColor(const StageContext& context) {
    const ZelImage& frame = context.frame;
    if (!IsRecolorable(frame.format)) return ZEL_FMT_NOT_SUPPORTED;

    ZEL_TRY_ASSIGN(const auto tables, New<CurveTables>(context.allocator, context.params));
    ZEL_TRY_ASSIGN(const auto pool, TaskPool::Create(context.allocator, kDrawThreadCount));
    return pool->RunBands(frame.height, kRowsPerJob,
                          [&](int32_t firstRow, int32_t endRow) { CurveRowJob(*tables, frame, firstRow, endRow); });
}

}  // namespace zel::cpudraw
