// The stages, one to a file of this folder. Each corrects the context's frame in place, and is entered only when some
// level asks for it. Whatever it allocates or starts is gone when it returns.
#pragma once

#include "cpudraw/stages/stage.h"

namespace zel::cpudraw {

// Replaces small blemishes with nearby skin.
ZelStatus RunSpotRemoval(const StageContext& context);

// Lightens the skin under the eyes.
ZelStatus RunEyeCircles(const StageContext& context);

// Smooths whatever has the colour of skin, most of all about the faces, and adds the 3D look.
ZelStatus RunSkinSmoothing(const StageContext& context);

// Applies the smart light and smart colour curves to the whole frame.
ZelStatus RunLightAndColor(const StageContext& context);

// Shades each face with a light template.
ZelStatus RunSpotlight(const StageContext& context);

// Turns skin whiter, more tanned or redder.
ZelStatus RunSkinToning(const StageContext& context);

// Colours and sharpens the lips.
ZelStatus RunLipsPerfect(const StageContext& context);

// Takes the yellow out of the teeth.
ZelStatus RunTeethWhitening(const StageContext& context);

// Colours the cheeks.
ZelStatus RunBlush(const StageContext& context);

// Makes the eyes clearer.
ZelStatus RunEyeEnhancement(const StageContext& context);

// Magnifies a disc about each eye.
ZelStatus RunEyeEnlargement(const StageContext& context);

// Warps the frame by the slimming grids.
ZelStatus RunSlimming(const StageContext& context);

// Removes the shine from the skin.
ZelStatus RunDeflash(const StageContext& context);

// Warms or cools the whole frame.
ZelStatus RunColorTemperature(const StageContext& context);

// Lightens the band between each brow and its eye.
ZelStatus RunEyebrows(const StageContext& context);

}  // namespace zel::cpudraw
