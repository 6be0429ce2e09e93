// Separable box blurs.
#pragma once

#include "gpudraw/passes/pass.h"

namespace zel::gpudraw {

// A kernel length from a share of `side` pixels: odd, and within what the GPU can afford.
int OddKernel(float share, int side);

// Blurs `source` into `target`, which may be the same texture, with an odd `kernel`. A smaller `temporary` and
// `target` also reduce it, and the kernel then counts their texels.
ZelStatus SeparableBlur(const ZelDrawShaderManager& programs, int kernel, const ZelDrawTexture& source,
                        const ZelDrawTexture& temporary, const ZelDrawTexture& target);

// The two directions of a filter whose shaders include axis.glsl.
struct FilterPair {
    ProgramId across;
    ProgramId down;
};

// As SeparableBlur, with the given programs.
ZelStatus SeparableFilter(const ZelDrawShaderManager& programs, FilterPair filter, int kernel,
                          const ZelDrawTexture& source, const ZelDrawTexture& temporary, const ZelDrawTexture& target);

}  // namespace zel::gpudraw
