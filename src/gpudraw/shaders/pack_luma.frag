#version 300 es
// Four luma bytes to a texel. An uploaded luma plane reads as grey, so it serves like an RGB frame.
#include "fragment.glsl"
#include "packing.glsl"

float LumaAt(float pixel) {
    return Luma(SampleAt(vCoord1 + pixel / 4.0 * TexelStep()).rgb);
}

void main() {
    fragColor = vec4(LumaAt(-1.5), LumaAt(-0.5), LumaAt(0.5), LumaAt(1.5));
}
