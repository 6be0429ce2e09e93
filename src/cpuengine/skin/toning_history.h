// The skin seen lately. It bridges the frames in which a face is missed, and fades toning in and out.
#pragma once

#include <span>

#include "common/correction_params.h"
#include "common/tuning.h"
#include "cpuengine/convergence.h"
#include "cpuengine/skin/skin_sampling.h"

namespace zel::cpuengine {

class ToningHistory {
public:
    // Once a frame, before the rest.
    void Update(std::span<const CorrectionFace> faces, const SmoothingToningTuning& tuning, Mode mode, bool fullToning);

    // The skin of the remembered faces in this image, with what is left of the stored skin. Needs CanSampleSkin.
    SkinSums SampleSkin(const ZelImage& image);

    // Of the remembered faces; all zero when there is none.
    Rect LargestFace() const;

    // 0 to 1: rises while faces are remembered and falls while none is.
    double presence() const { return presence_; }

private:
    struct FaceRecord {
        uint32_t id = 0;
        Rect rect;
        uint32_t lostFrames = 0;
        double weight = 0;             // The share of its skin that is sampled.
        uint32_t framesSinceStep = 0;  // Counts only those in which it was seen.
    };

    // In video a weight moves by `weight` once in `frames` frames.
    struct Pace {
        double weight;
        uint32_t frames;
    };

    void Remember(const CorrectionFace& face, Mode mode, Pace pace);
    void StepWeights(Pace pace);

    // Until a face has been seen: 1584 samples of an average skin.
    SkinSums storedSums_ = {237235, 155804, 257952, 36456103, 15363212, 42053664, 23246777, 38611473, 25354400, 1584};
    double storedShare_ = 1.0;
    double presence_ = 1.0;
    uint32_t framesSinceStep_ = 0;
    StaticVector<FaceRecord, kMaxFaces> records_;
};

}  // namespace zel::cpuengine
