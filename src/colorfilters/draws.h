// The library's draws. Each covers the whole of its target with the whole of its sources, row 0 to row 0.
#pragma once

#include "colorfilters/programs.h"
#include "colorfilters/texture.h"

namespace zel::colorfilters {

// For the programs that have one source: the blit, packed 4:2:2 either way, and RGB to one plane.
ZelStatus CfDrawConversion(const CfProgramSet& set, ProgramId program, const CfTexture& source,
                           const CfTexture& target);

ZelStatus CfDrawSemiPlanarToRgb(const CfProgramSet& set, ProgramId program, const CfTexture& luma,
                                const CfTexture& chroma, const CfTexture& target);

struct LutPass {
    const CfTexture& source;
    const CfTexture& mask;
    GLuint table;  // A 3D texture.
    bool invert;
    uint8_t strength;
};

ZelStatus CfDrawLut(const CfProgramSet& set, const LutPass& pass, const CfTexture& target);

}  // namespace zel::colorfilters
