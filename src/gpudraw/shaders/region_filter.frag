#version 300 es
// One direction of the two blurs under an eye: red becomes the coarse luma, green the fine one.
// The first half reads RGB; SECOND_HALF reads what the first has drawn.
#include "fragment.glsl"
#include "region_inset.glsl"
#include "yuv.glsl"

uniform sampler2D uSource;
uniform vec2 uDirection;  // one source texel
uniform int uCoarseKernel;
uniform int uFineKernel;  // odd like the coarse one, and no longer
in vec2 vCoord1;

vec2 LumasAt(int tap) {
#ifdef SECOND_HALF
    return textureLod(uSource, vCoord1 + float(tap) * kRegionInset * uDirection, 0.0).rg;
#else
    return vec2(Luma(textureLod(uSource, vCoord1 + float(tap) * uDirection, 0.0).rgb));
#endif
}

void main() {
    vec2 sums = vec2(0.0);
    for (int tap = -(uCoarseKernel / 2); tap <= uCoarseKernel / 2; ++tap) {
        sums += LumasAt(tap) * vec2(1.0, abs(tap) <= uFineKernel / 2);
    }
    fragColor = vec4(sums / vec2(uCoarseKernel, uFineKernel), 0.0, 1.0);
}
