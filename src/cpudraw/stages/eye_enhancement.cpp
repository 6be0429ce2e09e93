/*
 * Enhances the eyes of each face one by one, all with that face's level. A face with a level of
 * zero, or without both eyes, reports that there was nothing to correct.
 */
#include "cpudraw/effects/eye_enhancement.h"

#include "common/face_geometry.h"
#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {

ZelStatus RunEyeEnhancement(const StageContext& context) {
    return CorrectEachFace(context.params, [&](const CorrectionFace& face, const FaceEffectLevels& levels) {
        if (levels.eenh == 0 || !HasBothEyes(face)) return ZEL_NO_CORRECTION;
        return CorrectEach(face.eyes.size(), [&](size_t eye) {
            return ApplyEyeEnhancement(context.allocator, context.frame, face, static_cast<int>(eye), levels.eenh);
        });
    });
}

}  // namespace zel::cpudraw
