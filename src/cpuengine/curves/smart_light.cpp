/*
 * Turns the brightness of the largest face into one tone curve that serves the image and the faces
 * alike. Measure samples both, weighs the two tuning curves by the face's median and returns a
 * pair of exposures; ChooseCurve stretches them and keeps the one that is brighter at that median.
 * In video the pair first converges into history_, so the result depends on the frames before.
 * Analyze ends by recolouring the faces in the given image, except on its two early returns.
 */
#include "cpuengine/curves/smart_light.h"

#include <algorithm>

#include "cpuengine/curves/percentile_levels.h"

namespace zel::cpuengine {
namespace {

constexpr int64_t kOneQ10 = 1 << 10;
constexpr int64_t kOneQ12 = 1 << 12;

// How far the face's levels may stray from the image's.
constexpr int kLowLevelSlack = 15;
constexpr int kHighLevelSlack = 25;

// A weight in Q12. A tuning divisor of 0 turns the curve off; the limit is far beyond where every curve saturates.
int64_t CurveWeight(int64_t dividend, int64_t divisor) {
    constexpr int64_t kLimit = int64_t{1} << 40;
    // Multiplying before dividing keeps precision: a dividend of 256 over a divisor of 1024 gives
    // 1024, a quarter in Q12. The limit of 2^40 leaves room to multiply the weight by a level, or
    // to pass it in again as a dividend, within 64 bits.
    return divisor == 0 ? 0 : std::clamp(dividend * kOneQ12 / divisor, -kLimit, kLimit);
}

// Moves the identity towards `target` by a weight in Q12, and the levels along with it.
Exposure Expose(const Curve& target, int64_t weight, const PercentileLevels& levels) {
    Exposure exposure;
    for (int level = 0; level < 256; ++level) {
        // A weight below 0 or above 4096 extrapolates, hence the clamp. With a weight of 1024,
        // level 100 and a target of 140 give (3072 * 100 + 1024 * 140) / 4096 = 110.
        exposure.curve[level] = ClampToByte(((kOneQ12 - weight) * level + weight * target[level]) / kOneQ12);
    }
    exposure.low = exposure.curve[levels.low];
    exposure.high = exposure.curve[levels.high];
    return exposure;
}

void CoupleLevels(Exposure& image, Exposure& face) {
    face.low = ClampToByte(std::clamp<int>(face.low, image.low - kLowLevelSlack, image.low + kLowLevelSlack));
    // Raised before the face's white level is bounded by it: an image at 240 and a face at 180 put
    // the face at 215, while 200 and 230 put both at 230.
    image.high = std::max(image.high, face.high);
    face.high = ClampToByte(std::max<int>(face.high, image.high - kHighLevelSlack));
}

void ConvergeExposure(const Exposure& current, double previousShare, Exposure& history) {
    const auto converge = [&](uint8_t& previous, uint8_t value) {
        previous = SaturatingCast<uint8_t>(Converge(previous, value, previousShare));
    };
    for (int level = 0; level < 256; ++level) converge(history.curve[level], current.curve[level]);
    converge(history.low, current.low);
    converge(history.high, current.high);
}

Curve Stretch(const Exposure& exposure) {
    Curve stretched;
    std::ranges::transform(exposure.curve, stretched.begin(), [&](int32_t level) -> uint8_t {
        // With the high level tested first, whatever reaches the division has low <= level < high,
        // so the divisor is positive even if the levels meet or cross. With levels 20 and 220, 99
        // becomes 80 * 255 / 200 = 102; the added 1 lets 219 reach 255.
        if (level >= exposure.high) return 255;
        if (level < exposure.low) return 0;
        return ClampToByte(RoundShift((level - exposure.low + 1) * (255 << 10) / (exposure.high - exposure.low), 10));
    });
    return stretched;
}

void ApplyLightToFaces(const ZelImage& image, const CorrectionParams& params) {
    const int32_t strength = params.lightStrength;
    Curve blended;
    for (int level = 0; level < 256; ++level) {
        blended[level] = ClampToByte((level * (255 - strength) + params.imageLightCurve[level] * strength) >> 8);
    }
    RecolorFaces(image, params.faces, [&](Rgb color, uint8_t) {
        return Rgb{blended[color.r], blended[color.g], blended[color.b]};
    });
}

}  // namespace

void SmartLight::Analyze(const ZelImage& image, uint8_t strength, CorrectionParams& params) {
    params.lightStrength = strength;
    if (strength == 0) return;
    if (tuning_.Apply_Curves_Unprocessed) {
        params.imageLightCurve = tuning_.Gamma_Img_AdjustCurve;
        params.faceLightCurve = tuning_.Gamma_Face_AdjustCurve;
        return;
    }
    // Without a face both candidates are the identity with levels 0 and 255, which in video draws
    // the history back towards neutral.
    const Result<Measurement> measurement =
        params.faces.empty() ? Measurement{} : Measure(image, LargestFace(params.faces).rect);
    if (measurement.ok()) ChooseCurve(*measurement, params);
    ApplyLightToFaces(image, params);
}

Result<SmartLight::Measurement> SmartLight::Measure(const ZelImage& image, const Rect& face) {
    const int32_t margin = face.height / 8;
    const Plane<Rgb> crop = CropToRgb(image, face.GrownBy(-margin, -margin), cropPixels_);
    // The face is measured on its upper third, with the red, green and blue bytes counted alike.
    const Channel<const uint8_t> faceSamples{reinterpret_cast<const uint8_t*>(crop.data), crop.width, crop.height,
                                             crop.width};

    ZEL_TRY_ASSIGN(
        PercentileLevels imageLevels,
        FindPercentileLevels(ChannelsOf(image).y, tuning_.SampleLevel_Img_LoPrc, tuning_.SampleLevel_Img_HiPrc));
    ZEL_TRY_ASSIGN(PercentileLevels faceLevels,
                   FindPercentileLevels(faceSamples, tuning_.SampleLevel_Face_LoPrc, tuning_.SampleLevel_Face_HiPrc));
    // These percentages switch the stretch off at their end.
    if (tuning_.SampleLevel_Img_HiPrc == 0) imageLevels.high = 255;
    if (tuning_.SampleLevel_Face_LoPrc == kHundredPercent) faceLevels.low = 0;

    const int64_t faceWeight =
        CurveWeight(kOneQ10 - tuning_.GammaValues[faceLevels.mid], tuning_.Gamma_AlphaFace_Factor);
    // The face's weight is already in Q12, so a divisor of 4096 gives the image the same weight
    // and 8192 gives it half.
    const int64_t imageWeight = CurveWeight(faceWeight, tuning_.Gamma_CurveDiff);
    LightCandidates candidates{Expose(tuning_.Gamma_Img_AdjustCurve, imageWeight, imageLevels),
                               Expose(tuning_.Gamma_Face_AdjustCurve, faceWeight, faceLevels)};
    CoupleLevels(candidates.image, candidates.face);
    return Measurement{candidates, faceLevels.mid};
}

// The candidate that shows the face brighter serves for both.
void SmartLight::ChooseCurve(const Measurement& measurement, CorrectionParams& params) {
    if (mode_ == Mode::kVideo) {
        ConvergeExposure(measurement.candidates.image, tuning_.Video_Convergence_Alpha, history_.image);
        ConvergeExposure(measurement.candidates.face, tuning_.Video_Convergence_Alpha, history_.face);
    }
    const LightCandidates& candidates = mode_ == Mode::kVideo ? history_ : measurement.candidates;
    const Curve imageCurve = Stretch(candidates.image);
    const Curve faceCurve = Stretch(candidates.face);
    const uint8_t level = measurement.faceLevel;
    params.imageLightCurve = params.faceLightCurve = imageCurve[level] >= faceCurve[level] ? imageCurve : faceCurve;
}

}  // namespace zel::cpuengine
