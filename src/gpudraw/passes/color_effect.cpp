/*
 * Puts a texture through one colour table of the tuning record: both textures are wrapped as
 * engine images, the table is set, and the engine then draws at the effect's strength. The table
 * is set again on each call.
 */
#include "common/log.h"
#include "gpudraw/passes/passes.h"

namespace zel::gpudraw {
namespace {

// An index out of range gets table 0, and kRepeatingColorEffect borrows the table of
// kRepeatedColorEffect.
const ColorTable& TableOf(const ColorFiltersTuning& tables, int32_t effect) {
    if (effect < 0 || effect >= kColorEffectCount) return tables.lut_3D_effect[0];
    return tables.lut_3D_effect[effect == kRepeatingColorEffect ? kRepeatedColorEffect : effect];
}

CfImage ImageOf(const ZelDrawTexture& texture) {
    return CfImage::OfTexture(texture.name, texture.format, texture.size);
}

}  // namespace

ZelStatus ApplyColorEffect(CfEngine& filter, const ColorFiltersTuning& tables, ColorEffect effect,
                           const ZelDrawTexture& source, const ZelDrawTexture& target) {
    const CfImage input = ImageOf(source);
    const CfImage output = ImageOf(target);
    ZelStatus status = filter.ops->CfSetCustomLut(&filter, TableOf(tables, effect.index).data());
    // Skipped when the table could not be set; `status` then still holds that first failure.
    if (status == ZEL_OK) status = filter.ops->CfApply(&filter, &input, nullptr, 0, effect.strength, &output);
    if (status != ZEL_OK) ZEL_LOGE("Apply effect failed: %d", status);
    return status;
}

}  // namespace zel::gpudraw
