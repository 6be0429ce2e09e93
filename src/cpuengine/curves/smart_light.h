// Smart light: a tone curve that lifts a dark face and stretches the picture between its black and white levels.
#pragma once

#include "common/correction_params.h"
#include "common/status.h"
#include "common/tuning.h"
#include "cpuengine/convergence.h"
#include "cpuengine/curves/face_pixels.h"

namespace zel::cpuengine {

// A tone curve, and the levels of its output that the stretch will take to black and to white.
struct Exposure {
    Curve curve = IdentityCurve();
    uint8_t low = 0;
    uint8_t high = 255;
};

// One candidate is made for the whole image and one for the largest face.
struct LightCandidates {
    Exposure image;
    Exposure face;
};

class SmartLight {
public:
    SmartLight(const SmartLightTuning& tuning, Mode mode) : tuning_(tuning), mode_(mode) {}

    // Writes the light curves and strength of `params` from its faces, and lights those faces in `image`.
    // With a strength of 0, or a face that cannot be measured, the curves stay as they were.
    void Analyze(const ZelImage& image, uint8_t strength, CorrectionParams& params);

private:
    struct Measurement {
        LightCandidates candidates;
        uint8_t faceLevel = 0;  // The face's median.
    };

    Result<Measurement> Measure(const ZelImage& image, const Rect& face);
    void ChooseCurve(const Measurement& measurement, CorrectionParams& params);

    const SmartLightTuning tuning_;
    const Mode mode_;
    LightCandidates history_;
    CropPixels cropPixels_;
};

}  // namespace zel::cpuengine
