#include "facedetect/image/frame_statistics.h"

#include <algorithm>

#include "common/fixed_point.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kSampleStep = 16;
constexpr uint32_t kLowestHundredth = 10;  // Q10.
constexpr uint32_t kHighestHundredth = 1014;

// Chroma ranges below which a frame is too grey for the skin test; the smaller holds while faces are known.
constexpr int32_t kGreyRange = 20;
constexpr int32_t kGreyRangeWithFaces = 10;

constexpr int32_t kMaxSkinOffset = 25;
constexpr int32_t kLeastSkinPercent = 50;
constexpr int32_t kGreatestSkinPercent = 70;

struct ChromaLevels {
    int32_t range = 0;   // The wider of those of U and V, without their outer hundredths.
    int32_t spread = 0;  // The root mean square distance from grey.
};

uint32_t SampleCount(Size size) {
    return static_cast<uint32_t>((size.width + kSampleStep - 1) / kSampleStep) *
           static_cast<uint32_t>((size.height + kSampleStep - 1) / kSampleStep);
}

// `channel` is the byte of a pair; a plane of pairs has half as many rows as the image.
Histogram SampleHistogram(Plane<const uint8_t> plane, int32_t channel, int32_t rowStep) {
    Histogram histogram{};
    for (int32_t y = 0; y < plane.height; y += rowStep) {
        for (int32_t x = channel; x < plane.width; x += kSampleStep) ++histogram[plane.Row(y)[x]];
    }
    return histogram;
}

ChromaLevels MeasureChroma(Plane<const uint8_t> pairs, uint32_t samples) {
    ChromaLevels levels;
    uint64_t squaredDistances = 0;
    for (const int32_t channel : {0, 1}) {
        const Histogram histogram = SampleHistogram(pairs, channel, kSampleStep / 2);
        const int32_t range = Percentile(histogram, (samples * kHighestHundredth) >> 10) -
                              Percentile(histogram, (samples * kLowestHundredth) >> 10);
        levels.range = std::max(levels.range, range);
        for (int32_t level = 0; level < 256; ++level) {
            squaredDistances += uint64_t{histogram[level]} * ((level - 128) * (level - 128));
        }
    }
    levels.spread = static_cast<int32_t>(IntSqrt(squaredDistances / samples));
    return levels;
}

int32_t SkinOffsetFor(int32_t chromaSpread) {
    return chromaSpread == 0 ? 0 : std::min((chromaSpread * 53 + 345) / 100, kMaxSkinOffset);
}

}  // namespace

int32_t Percentile(const Histogram& histogram, uint32_t count, int32_t firstBin) {
    uint32_t sum = 0;
    for (int32_t bin = firstBin; bin < 256; ++bin) {
        sum += histogram[bin];
        if (sum >= std::max(count, 1u)) return std::max(bin - 1, 0);
    }
    return 255;
}

int32_t VarianceShiftFor(int32_t lumaHigh) {
    // 14 above level 70, and one more for each ten levels below, down to 30.
    return 14 + std::clamp((80 - lumaHigh) / 10, 0, 5);
}

uint32_t ToneCurveFor(int32_t meanLuma, bool unevenLight, uint32_t otherwise) {
    if (meanLuma < kVeryDarkLuma) return kVeryDarkCurve;
    if (meanLuma < kDarkLuma) return kDarkCurve;
    return meanLuma > kBrightLuma || unevenLight ? kBrightCurve : otherwise;
}

void FdFrameStatistics(ConstWorkingImage image, bool useColour, bool facesKnown, FdFrameStats& stats) {
    const uint32_t samples = SampleCount(image.luma.size());
    const Histogram luma = SampleHistogram(image.luma, 0, kSampleStep);
    stats.frameLumaMid = Percentile(luma, (samples - luma[0]) / 2, 1);
    stats.frameLumaHigh = Percentile(luma, (samples * kHighestHundredth) >> 10);
    stats.varianceShift = VarianceShiftFor(stats.frameLumaHigh);
    const int32_t skinPercent = std::clamp(stats.frameLumaHigh / 2, kLeastSkinPercent, kGreatestSkinPercent);
    stats.skinFraction1 = static_cast<uint32_t>(skinPercent << 16) / 100;

    const ChromaLevels chroma = useColour ? MeasureChroma(image.pairs, samples) : ChromaLevels{};
    stats.skinOffset = SkinOffsetFor(chroma.spread);

    const bool dark = stats.frameLumaMid < kDarkLuma;
    if (dark) stats.toneCurve = ToneCurveFor(stats.frameLumaMid, false, kNoToneCurve);
    if (dark || chroma.range < (facesKnown ? kGreyRangeWithFaces : kGreyRange)) stats.skinSelector = SkinTest::kNone;
    stats.colourCheck = chroma.range >= kGreyRange && !stats.usesDarkCurve();
}

}  // namespace zel::facedetect
