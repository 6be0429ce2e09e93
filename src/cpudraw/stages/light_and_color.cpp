// Sends every luma through the light curve, and every chroma sample through the colour gains of its brightness.
#include <array>

#include "common/image.h"
#include "cpudraw/imaging/color_runs.h"
#include "cpudraw/imaging/constant_step.h"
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

// A colour for each sample of a run, component by component, so that the loops over it vectorise.
struct ColorRow {
    std::array<int16_t, ColorRun::kLength> red, green, blue;

    Color At(int32_t i) const { return {red[i], green[i], blue[i]}; }
    void Set(int32_t i, const Color& color) {
        red[i] = static_cast<int16_t>(color.red);
        green[i] = static_cast<int16_t>(color.green);
        blue[i] = static_cast<int16_t>(color.blue);
    }
};

// The colour under its gains, at the luma that it had. The components may exceed 255.
Color CorrectedColor(const Color& color, const Color& gains) {
    const Color gained = color.ScaledBy(gains);
    // Black is scaled by 1 / 1. A branch or an integer division would keep the loop from vectorising, and for numbers
    // this small the floating-point quotient truncates to the integer one.
    const int32_t isBlack = gained.luma() == 0;
    const int32_t wantedLuma = (color.luma() & (isBlack - 1)) + isBlack;
    const auto restoring =
        static_cast<int32_t>(static_cast<float>(wantedLuma << kGainBits) / (gained.luma() + isBlack));
    return gained.ScaledBy({restoring, restoring, restoring});
}

void ApplyGains(const CurveTables& tables, int32_t count, ColorRow& colors) {
    ColorRow gains;
    for (int32_t i = 0; i < count; ++i) gains.Set(i, tables.gains[colors.red[i] + colors.green[i] + colors.blue[i]]);
    for (int32_t i = 0; i < count; ++i) {
        const Color color = colors.At(i);
        colors.Set(i, color.MovedTowards(CorrectedColor(color, gains.At(i)), tables.colorWeightQ8));
    }
}

// A sample takes the luma of the first of its pixels in the last row. The way through RGB also brings it into gamut.
void CorrectChroma(const CurveTables& tables, ColorRun& run) {
    const int32_t count = run.samples;
    ColorRow colors;
    WithConstantStep(run.pixels.width / count, [&, luma = run.lumaRows().Row(run.pixels.height - 1)](auto step) {
        for (int32_t i = 0; i < count; ++i) {
            const Rgb color = ToRgb({luma[i * step], run.u[i], run.v[i]});
            colors.Set(i, {color.r, color.g, color.b});
        }
    });
    if (tables.colorWeightQ8 != 0) ApplyGains(tables, count, colors);
    for (int32_t i = 0; i < count; ++i) {
        run.u[i] = ChromaOf(kUWeights, colors.red[i], colors.green[i], colors.blue[i]);
        run.v[i] = ChromaOf(kVWeights, colors.red[i], colors.green[i], colors.blue[i]);
    }
}

void CurveRowJob(const CurveTables& tables, const ZelImage& frame, int32_t firstRow, int32_t endRow) {
    RecolorRows(frame, firstRow, endRow, [&](ColorRun& run) {
        CorrectChroma(tables, run);
        for (uint8_t& luma : std::span(run.luma).first(run.pixels.area())) luma = tables.light[luma];
    });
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
