/*
 * Runs the correction steps for one frame and gathers their results in params_, which also serves
 * as memory for the next frame. Faces and settings go in first, since later steps read them from
 * there; light and colour follow, then eyes, grids and skin. Last, NeedsCorrection goes over the
 * results to tell whether the frame needs correcting. Reset has to come before the first frame, as
 * it sets the image size that the eye circles and the grids are given.
 */
#include "cpuengine/frame_analyzer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

#include "common/image.h"
#include "cpuengine/eyes/eye_items.h"
#include "cpuengine/face_smoothing.h"
#include "cpuengine/skin/skin_tone_model.h"

namespace zel::cpuengine {
namespace {

// Without a face, smart light's stretch of the identity maps level 100 to 101, and that must still
// count as neutral.
constexpr int kInvisibleCurveStep = 2;
constexpr double kInvisibleToningWeight = 0.00001;

bool AreEqual(const CpuEngineSettings& first, const CpuEngineSettings& second) {
    const auto fields = [](const CpuEngineSettings& s) {
        // A new setting has to join this list, or changing it alone would not wake an analyzer at
        // rest.
        return std::tie(s.sksm, s.useShar, s.faceTextu, s.imgDeta, s.skto, s.sktoty, s.sl, s.sc, s.ctemp, s.dn,
                        s.deflash);
    };
    return fields(first) == fields(second);
}

bool AreCurvesNeutral(const CorrectionParams& params) {
    const auto isNear = [](int value, int neutral) { return std::abs(value - neutral) <= kInvisibleCurveStep; };
    for (int level = 0; level < 256; ++level) {
        if (!isNear(params.imageLightCurve[level], level) || !isNear(params.faceLightCurve[level], level)) return false;
        for (const uint8_t gain : params.colorCurves[level]) {
            if (!isNear(gain, kNeutralColorGain)) return false;
        }
    }
    return true;
}

bool NeedsCorrection(const CorrectionParams& params) {
    return !params.faces.empty() || params.dn != 0 || !params.regions.empty() || !params.circles.empty() ||
           std::abs(params.skinTone.toningWeight) > kInvisibleToningWeight || !AreCurvesNeutral(params) ||
           !IsGridUniform(params);
}

// Assigning a fresh value would first build it on the stack.
template <typename T>
void Renew(T& object) {
    // Between these two calls the object does not exist, so T's default constructor must not
    // throw.
    std::destroy_at(&object);
    std::construct_at(&object);
}

}  // namespace

FrameAnalyzer::FrameAnalyzer(const ZelTuningInterface& tuning, Mode mode, bool fullToning)
    : eyeCirclesTuning_(tuning.eyeCircles),
      eyeEnlargementTuning_(tuning.eyeEnlargement),
      skinTuning_(tuning.smoothingToning),
      mode_(mode),
      fullToning_(fullToning),
      smartLight_(tuning.smartLight, mode),
      smartColor_(tuning.smartColor, mode),
      slimming_(tuning.slimming, mode) {
    ResetParams();
}

void FrameAnalyzer::Reset(Size imageSize) {
    imageSize_ = imageSize;
    ResetParams();
    // Has to follow ResetParams, which would wipe the grids if it ran later.
    slimming_.ResetGrids(imageSize, params_);
    regionTracker_.Clear();
    circleTracker_.Clear();
    Renew(toningHistory_);
}

void FrameAnalyzer::AnalyzeFrame(const ZelImage& givenImage, std::span<CorrectionFace> faces,
                                 std::span<const FaceEffectLevels> levels, const CpuEngineSettings& settings) {
    // ResetParams sets needsCorrection, so a still does not count as being at rest and goes
    // through all the steps.
    if (mode_ == Mode::kStill) Reset(imageSize_);
    const bool isAtRest = params_.analysed && !params_.needsCorrection && AreEqual(settings, lastSettings_);
    if (faces.empty() && isAtRest) return;

    // Pixels that cannot be addressed count as a format that no step reads.
    const ZelImage image = IsWellFormed(givenImage) ? givenImage : ZelImage{0, imageSize_.width, imageSize_.height};

    TakeFaces(faces, levels);
    TakeSettings(settings);
    // These two also correct the faces in the image, so that the later steps measure what will be seen.
    smartLight_.Analyze(image, settings.sl, params_);
    smartColor_.Analyze(image, settings.sc, params_);
    UpdateEyeRegions(image, eyeCirclesTuning_, mode_, regionTracker_, params_);
    UpdateEyeCircles(imageSize_, eyeEnlargementTuning_, mode_, circleTracker_, params_);
    slimming_.UpdateGrids(imageSize_, params_);
    AnalyzeSkin(image);

    params_.needsCorrection = NeedsCorrection(params_);
    params_.analysed = true;
}

void FrameAnalyzer::ResetParams() {
    Renew(params_);
    params_.needsCorrection = true;
    params_.colorCurves = NeutralColorCurves();
    params_.ctemp = 0;
}

void FrameAnalyzer::TakeFaces(std::span<CorrectionFace> faces, std::span<const FaceEffectLevels> levels) {
    // Has to run before the old faces are cleared. It changes the caller's span, and because the
    // smoothed boxes are the ones stored, the next frame is smoothed against them.
    SmoothFaces(params_.faces, faces);
    params_.hasFaces = !faces.empty();
    params_.faces.clear();
    for (const CorrectionFace& face : faces) params_.faces.push_back(face);
    // Level i belongs to face i. The span must fit into params_.levels; entries past its end keep
    // their old values.
    std::ranges::copy(levels, params_.levels.begin());
}

void FrameAnalyzer::TakeSettings(const CpuEngineSettings& settings) {
    lastSettings_ = settings;
    params_.sksm = settings.sksm;
    params_.skto = settings.skto;
    params_.sktoty = settings.sktoty;
    params_.faceDetails =
        settings.useShar ? settings.faceTextu / 255.0 : skinTuning_.Smoothing_Still_Sharpening_Details_Face;
    params_.imageDetails =
        settings.useShar ? settings.imgDeta / 255.0 : skinTuning_.Smoothing_Still_Sharpening_Details_Img;
    params_.ctemp = settings.ctemp;
    params_.dn = settings.dn;
    params_.deflash = settings.deflash;
}

void FrameAnalyzer::AnalyzeSkin(const ZelImage& image) {
    // Updated even if the format cannot be sampled, so that the toning weight below still follows
    // the faces.
    toningHistory_.Update(params_.faces, skinTuning_, mode_, fullToning_);
    SkinToneModel& model = params_.skinTone;
    model.toningWeight = fullToning_ ? 1.0 : toningHistory_.presence();
    if (!CanSampleSkin(image.format)) return;

    const SkinSums sums = toningHistory_.SampleSkin(image);
    if (sums.count == 0) return;
    FitSkinColor(sums, mode_, model);
    if (params_.hasFaces) MeasureSkinSpread(image, toningHistory_.LargestFace(), model);
}

}  // namespace zel::cpuengine
