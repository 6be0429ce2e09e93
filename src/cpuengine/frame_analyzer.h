// The steps that one frame goes through, and all that they remember from the frames before.
#pragma once

#include <span>

#include "common/correction_params.h"
#include "common/tuning.h"
#include "cpuengine/convergence.h"
#include "cpuengine/curves/smart_color.h"
#include "cpuengine/curves/smart_light.h"
#include "cpuengine/eyes/eye_tracker.h"
#include "cpuengine/skin/toning_history.h"
#include "cpuengine/slimming/slimming_grid.h"

namespace zel::cpuengine {

// Holds all its working memory itself, so an analysis allocates nothing and cannot fail.
class FrameAnalyzer {
public:
    FrameAnalyzer(const ZelTuningInterface& tuning, Mode mode, bool fullToning);

    // Starts afresh with images of this size. Only the light and colour curves go on converging from where they were.
    void Reset(Size imageSize);

    // The image has the size given to Reset. A step that cannot read its format leaves its results as they were.
    void AnalyzeFrame(const ZelImage& givenImage, std::span<CorrectionFace> faces,
                      std::span<const FaceEffectLevels> levels, const CpuEngineSettings& settings);

    Mode mode() const { return mode_; }
    Size imageSize() const { return imageSize_; }
    const CorrectionParams& params() const { return params_; }

    // Whose eye each circle of params() is.
    std::span<const EyeKey> circleOwners() const { return circleTracker_.keys(); }

private:
    void ResetParams();
    void TakeFaces(std::span<CorrectionFace> faces, std::span<const FaceEffectLevels> levels);
    void TakeSettings(const CpuEngineSettings& settings);
    void AnalyzeSkin(const ZelImage& image);

    const EyeCirclesTuning eyeCirclesTuning_;
    const EyeEnlargementTuning eyeEnlargementTuning_;
    const SmoothingToningTuning skinTuning_;
    const Mode mode_;
    const bool fullToning_;

    Size imageSize_;
    CorrectionParams params_;
    CpuEngineSettings lastSettings_{};
    SmartLight smartLight_;
    SmartColor smartColor_;
    EyeRegionTracker regionTracker_;
    EyeCircleTracker circleTracker_;
    Slimming slimming_;
    ToningHistory toningHistory_;
};

}  // namespace zel::cpuengine
