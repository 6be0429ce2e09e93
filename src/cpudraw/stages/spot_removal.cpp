/*
 * Removes spots face by face, each at its own spotrem level; a face with level 0 is skipped and
 * does not stop the others.
 */
#include "cpudraw/effects/spots/spot_removal.h"

#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {

ZelStatus RunSpotRemoval(const StageContext& context) {
    return CorrectEachFace(context.params, [&](const CorrectionFace& face, const FaceEffectLevels& levels) {
        if (levels.spotrem == 0) return ZEL_NO_CORRECTION;
        return RemoveSpots(context.allocator, context.tuning.spotsRemoval, context.frame, face, levels.spotrem);
    });
}

}  // namespace zel::cpudraw
