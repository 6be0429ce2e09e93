/*
 * Replaces each face's eye boxes with the bounds of its eye landmarks, then applies blush in the
 * tuned red, green and blue. The boxes are written into the shared faces, so later stages see them
 * too.
 */
#include "cpudraw/effects/blush.h"

#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {

ZelStatus RunBlush(const StageContext& context) {
    ZEL_TRY_ASSIGN(const FaceEffectContext faces,
                   PrepareFaceEffectContext(context.allocator, context.params, context.frame));
    for (CorrectionFace& face : context.params.faces) {
        face.eyes = {LandmarkBox(kLeftEye.In(face.points)), LandmarkBox(kRightEye.In(face.points))};
    }
    const BlushTuning& tuning = context.tuning.blush;
    return ApplyBlush(faces, context.params.faces, {tuning.Blush_R, tuning.Blush_G, tuning.Blush_B});
}

}  // namespace zel::cpudraw
