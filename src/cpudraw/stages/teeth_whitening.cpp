/*
 * Passes each face and its tw level straight on; unlike in spot removal, no level is filtered out
 * here.
 */
#include "cpudraw/effects/teeth/teeth_whitening.h"

#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {

ZelStatus RunTeethWhitening(const StageContext& context) {
    return CorrectEachFace(context.params, [&](const CorrectionFace& face, const FaceEffectLevels& levels) {
        return ApplyTeethWhitening(context.allocator, context.frame, face, levels.tw);
    });
}

}  // namespace zel::cpudraw
