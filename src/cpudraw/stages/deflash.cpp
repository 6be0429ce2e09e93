/*
 * Runs the deflash effect with a sharpening that grows with the level: their product with the
 * tuned factor is saturated to 32 unsigned bits, so a large factor cannot wrap round.
 */
#include "cpudraw/effects/deflash/deflash.h"

#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {

ZelStatus RunDeflash(const StageContext& context) {
    const uint8_t level = context.params.deflash;
    const auto sharpening = SaturatingCast<uint32_t>(level * context.tuning.deflash.Deflash_Sharpening);
    ZEL_TRY_ASSIGN(const FaceEffectContext faces,
                   PrepareFaceEffectContext(context.allocator, context.params, context.frame));
    return ApplyDeflash(faces, level, sharpening);
}

}  // namespace zel::cpudraw
