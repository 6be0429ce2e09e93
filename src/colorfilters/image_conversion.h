// Takes the caller's pictures to RGB textures and back. Planes travel in graphic buffers, four bytes to a texel.
#pragma once

#include "colorfilters/colorfilters.h"
#include "colorfilters/programs.h"
#include "colorfilters/texture.h"

namespace zel::colorfilters {

// A texture to sample: the caller's own, or a new one with the image in it.
Result<CfTexture> _CfImageGetTexture(const CfProgramSet& set, const CfImage& image);

// A texture to draw into: the caller's own, or a new one that GpuRgbTexToImg then takes to the image.
Result<CfTexture> _CfImageBorrowTexture(const CfImage& image);

ZelStatus GpuRgbTexToImg(const CfProgramSet& set, const CfTexture& rgb, const CfImage::Memory& memory);

}  // namespace zel::colorfilters
