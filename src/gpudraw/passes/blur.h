// Separable box blurs.
#pragma once

#include "gpudraw/passes/pass.h"

namespace zel::gpudraw {

// A kernel length from a share of `side` pixels: odd, and within what the GPU can afford.
int OddKernel(float share, int side);

// A filter whose shaders include axis.glsl.
struct Filter {
    ProgramId across;
    ProgramId down;
    int kernel;                  // Odd.
    float edgeContrast = 0;      // Above 0, the blur of nine taps keeps the edges of blue.
    const char* step = nullptr;  // See Draw::PartOf.
};

Filter BoxBlur(int kernel);

// Filters `source` into `target`, which may be the same texture. A smaller `temporary` and `target` also reduce it,
// and the kernel then counts their texels.
ZelStatus SeparableFilter(const ZelDrawShaderManager& programs, const Filter& filter, const ZelDrawTexture& source,
                          const ZelDrawTexture& temporary, const ZelDrawTexture& target);

inline ZelStatus SeparableBlur(const ZelDrawShaderManager& programs, int kernel, const ZelDrawTexture& source,
                               const ZelDrawTexture& temporary, const ZelDrawTexture& target) {
    return SeparableFilter(programs, BoxBlur(kernel), source, temporary, target);
}

}  // namespace zel::gpudraw
