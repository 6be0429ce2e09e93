/*
 * Applies the lips effect face by face, each with its own level. Zero is not filtered out here, so
 * the effect receives it like any other level.
 */
#include "cpudraw/effects/lips_perfect.h"

#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {

ZelStatus RunLipsPerfect(const StageContext& context) {
    return CorrectEachFace(context.params, [&](const CorrectionFace& face, const FaceEffectLevels& levels) {
        return ApplyLipsPerfect(context.allocator, context.frame, face, levels.lipsperf, context.tuning.lipsPerfect);
    });
}

}  // namespace zel::cpudraw
