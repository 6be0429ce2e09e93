// The effect passes. One that has nothing to do touches nothing; one that fails leaves the frame undefined.
#pragma once

#include "colorfilters/colorfilters.h"
#include "gpudraw/passes/pass.h"

namespace zel::gpudraw {

// Only in still mode.
ZelStatus ApplyDenoising(PassContext& pass);

ZelStatus ApplySmartLightAndColor(PassContext& pass);

// Lightens the circles under the eyes.
ZelStatus ApplyFaceRegionPass(PassContext& pass);

// Enlarges the eyes.
ZelStatus ApplyCirclePass(PassContext& pass);

ZelStatus ApplySmoothingAndToning(PassContext& pass);

// The passes above, in that order.
inline ZelStatus ApplyCorrections(PassContext& pass) {
    ZEL_TRY(ApplyDenoising(pass));
    ZEL_TRY(ApplySmartLightAndColor(pass));
    ZEL_TRY(ApplyFaceRegionPass(pass));
    ZEL_TRY(ApplyCirclePass(pass));
    return ApplySmoothingAndToning(pass);
}

// Colour temperature.
ZelStatus ApplyTint(PassContext& pass);

struct ColorEffect {
    int32_t index = 0;  // 0 is none.
    uint8_t strength = 0;
};

// Draws `source` through the effect's table of the tuning record. Both textures are 2D.
ZelStatus ApplyColorEffect(CfEngine& filter, const ColorFiltersTuning& tables, ColorEffect effect,
                           const ZelDrawTexture& source, const ZelDrawTexture& target);

// Marks each face's landmarks or, where it has none, its rectangle and eyes. The target shows the preview, of
// `previewSize`, through `view`. Errors are only logged.
void DrawFaceOverlay(const PassContext& pass, Size previewSize, const ZelDrawTexture& target, const Matrix& view);

}  // namespace zel::gpudraw
