// Smart colour: gains that take the colour cast out of a picture, judged by the skin of its largest face.
#pragma once

#include "common/correction_params.h"
#include "common/tuning.h"
#include "cpuengine/convergence.h"
#include "cpuengine/curves/face_pixels.h"

namespace zel::cpuengine {

inline constexpr uint8_t kNeutralColorGain = 63;

constexpr ColorCurves NeutralColorCurves() {
    ColorCurves curves{};
    curves.fill({kNeutralColorGain, kNeutralColorGain, kNeutralColorGain});
    return curves;
}

class SmartColor {
public:
    SmartColor(const SmartColorTuning& tuning, Mode mode);

    // Writes the colour curves and strength of `params` from its faces, and corrects the luma of those faces in
    // `image`. With a strength of 0 the curves stay as they were.
    void Analyze(const ZelImage& image, uint8_t strength, CorrectionParams& params);

private:
    ColorCurves Measure(const ZelImage& image, const Rect& face);
    void ConvergeCurves(ColorCurves& curves);

    const SmartColorTuning tuning_;
    const Mode mode_;
    std::array<std::array<float, 3>, 256> history_;  // The curves with their fractions, so that small steps add up.
    CropPixels cropPixels_;
};

}  // namespace zel::cpuengine
