// Which of the GPU's effects a frame's correction parameters ask for.
#pragma once

#include <algorithm>
#include <span>

#include "common/correction_params.h"

namespace zel::gpudraw {

inline std::span<const FaceEffectLevels> LevelsOf(const CorrectionParams& params) {
    return {params.levels.data(), params.faces.size()};
}

inline bool AnyFaceHas(const CorrectionParams& params, uint8_t FaceEffectLevels::*level) {
    return std::ranges::any_of(LevelsOf(params), [level](const FaceEffectLevels& face) { return face.*level != 0; });
}

inline bool HasSmoothing(const CorrectionParams& params) {
    return params.sksm != 0 || AnyFaceHas(params, &FaceEffectLevels::sksm);
}

inline bool HasToning(const CorrectionParams& params) {
    return params.skto != 0 || AnyFaceHas(params, &FaceEffectLevels::skto);
}

inline bool Has3DLook(const CorrectionParams& params) {
    return AnyFaceHas(params, &FaceEffectLevels::threeDlk);
}

inline bool HasSkinEffects(const CorrectionParams& params) {
    return HasSmoothing(params) || HasToning(params) || Has3DLook(params);
}

inline bool HasSlimming(const CorrectionParams& params) {
    return AnyFaceHas(params, &FaceEffectLevels::slim) || AnyFaceHas(params, &FaceEffectLevels::noseslim);
}

inline bool HasCurves(const CorrectionParams& params) {
    return params.lightStrength != 0 || params.colorStrength != 0;
}

inline bool HasRegions(const CorrectionParams& params) {
    return std::ranges::any_of(params.regions, [](const EyeRegionItem& region) { return region.level != 0; });
}

inline bool HasCircles(const CorrectionParams& params) {
    return std::ranges::any_of(params.circles, [](const EyeCircleItem& circle) { return circle.level != 0; });
}

inline bool HasTint(const CorrectionParams& params) {
    return params.ctemp != kNeutralColorTemperature;
}

// The passes that need the whole frame as RGB; the video skin pass alone can do without.
inline bool HasRgbPasses(const CorrectionParams& params) {
    return HasCurves(params) || HasRegions(params) || HasCircles(params) || HasTint(params);
}

// Whether no pass is asked for. Slimming is no pass: every frame leaves through the frame geometry.
inline bool IsFrameBypass(const CorrectionParams& params) {
    return !HasSkinEffects(params) && !HasRgbPasses(params) && params.dn == 0;
}

}  // namespace zel::gpudraw
