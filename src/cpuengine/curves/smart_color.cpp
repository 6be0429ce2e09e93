/*
 * Derives colour curves from the largest face and uses them to correct the luma of all faces in a
 * planar image. Measure estimates the gains twice on a crop, CombinePasses folds both into one
 * curve of bytes, ConvergeCurves steadies that in video, and ApplyColorToFaces blends it in by the
 * strength. Only the history carries over between frames; the crop is scratch space that each
 * measurement overwrites.
 */
#include "cpuengine/curves/smart_color.h"

#include <algorithm>

#include "cpuengine/curves/color_gains.h"

namespace zel::cpuengine {
namespace {

constexpr int64_t kOneQ10 = 1 << 10;

// Shadows and highlights keep their colour: the gains hold in full only between the two middle levels.
constexpr int32_t kFirstFullLevel = 70;
constexpr int32_t kLastFullLevel = 190;
constexpr int32_t kFirstNeutralLevel = 230;

// Multiplies by the gains, then scales the result to `luma`: only the proportion of the gains counts.
Rgb ApplyGains(Rgb color, const RgbQ10& gains, int32_t luma) {
    const auto gain = [&](int channel, int32_t value) { return ClampToByte(RoundShift(gains[channel] * value, 10)); };
    const Rgb gained{gain(0, color.r), gain(1, color.g), gain(2, color.b)};
    // At least 1, because a black result would otherwise divide by zero.
    const int32_t gainedLuma = std::max<int32_t>(FloorLuma(gained), 1);
    // If the gained luma is 120 and the wanted one 100, a channel at 180 becomes 150.
    const auto rescale = [&](int32_t value) { return ClampToByte(value * luma / gainedLuma); };
    return {rescale(gained.r), rescale(gained.g), rescale(gained.b)};
}

// The two passes as one curve, faded out at both ends.
ColorCurves CombinePasses(const ColorGains& first, const ColorGains& second) {
    ColorCurves curves;
    for (int32_t level = 0; level < 256; ++level) {
        const int32_t fullLevel = std::clamp(level, kFirstFullLevel, kLastFullLevel);
        for (int channel = 0; channel < 3; ++channel) {
            // Two Q10 gains multiply to Q20, hence the shift: 1100 and 1050 give 1127.
            int64_t gain = int64_t{first[fullLevel][channel]} * second[fullLevel][channel] >> 10;
            if (level < kFirstFullLevel) {
                // The fade follows the square of the level. At level 35 a quarter of the effect is
                // left, so 1424 becomes 1024 + 100 = 1124; at level 0 the gain is neutral.
                gain = kOneQ10 + (gain - kOneQ10) * level * level / (kFirstFullLevel * kFirstFullLevel);
            } else if (level > kLastFullLevel) {
                const int32_t faded = std::min(level, kFirstNeutralLevel) - kLastFullLevel;
                gain += (kOneQ10 - gain) * faded / (kFirstNeutralLevel - kLastFullLevel);
            }
            // A byte spans gains from 0 to 4, so a neutral 1024 becomes 1024 * 255 / 4096 = 63,
            // which is kNeutralColorGain.
            curves[level][channel] = ClampToByte(gain * 255 / (4 * kOneQ10));
        }
    }
    return curves;
}

void ApplyColorToFaces(const ZelImage& image, const CorrectionParams& params) {
    const auto blend = [strength = int32_t{params.colorStrength}](int32_t value, int32_t corrected) {
        return ClampToByte((corrected * strength + value * (255 - strength)) >> 8);
    };
    RecolorFaces(image, params.faces, [&](Rgb color, uint8_t luma) {
        // The lookup goes by the mean of the channels, as the measurement did, and not by luma.
        const auto [red, green, blue] = params.colorCurves[MeanLevel(color)];
        const Rgb corrected = ApplyGains(color, {red, green, blue}, luma);
        return Rgb{blend(color.r, corrected.r), blend(color.g, corrected.g), blend(color.b, corrected.b)};
    });
}

}  // namespace

SmartColor::SmartColor(const SmartColorTuning& tuning, Mode mode) : tuning_(tuning), mode_(mode) {
    // Video starts from neutral, so the correction eases in over the first frames.
    history_.fill({kNeutralColorGain, kNeutralColorGain, kNeutralColorGain});
}

void SmartColor::Analyze(const ZelImage& image, uint8_t strength, CorrectionParams& params) {
    params.colorStrength = strength;
    // Leaving here also keeps the history as it is, so a later frame with some strength carries on
    // from the last converged curves.
    if (strength == 0) return;
    // Without a face the target is neutral, and in video the curves drift back to it instead of
    // dropping the correction at once.
    params.colorCurves = params.faces.empty() ? NeutralColorCurves() : Measure(image, LargestFace(params.faces).rect);
    if (mode_ == Mode::kVideo) ConvergeCurves(params.colorCurves);
    ApplyColorToFaces(image, params);
}

// The first gains move pixels into other bands, so the face is corrected and measured once more.
ColorCurves SmartColor::Measure(const ZelImage& image, const Rect& face) {
    const Plane<Rgb> crop = CropToRgb(image, face, cropPixels_);
    if (crop.empty()) return NeutralColorCurves();
    const std::span<Rgb> pixels(crop.data, static_cast<size_t>(crop.size().area()));
    const bool preserveRedness = tuning_.Preserve_Redness != 0;

    const ColorGains first = BuildColorGains(SumNeutralPixels(pixels), preserveRedness);
    // The crop is overwritten with its corrected colours, so the second count below sees the
    // effect of the first gains.
    for (Rgb& color : pixels) color = ApplyGains(color, first[MeanLevel(color)], FloorLuma(color));
    return CombinePasses(first, BuildColorGains(SumNeutralPixels(pixels), preserveRedness));
}

void SmartColor::ConvergeCurves(ColorCurves& curves) {
    for (int level = 0; level < 256; ++level) {
        for (int channel = 0; channel < 3; ++channel) {
            float& previous = history_[level][channel];
            // With a share of 0.9, a step from 63 to 100 gives 66.7 and then 70.03. The history
            // keeps the fraction and only the curve is cut to a byte.
            previous = static_cast<float>(Converge(previous, curves[level][channel], tuning_.Video_Convergence_Alpha));
            curves[level][channel] = SaturatingCast<uint8_t>(previous);
        }
    }
}

}  // namespace zel::cpuengine
