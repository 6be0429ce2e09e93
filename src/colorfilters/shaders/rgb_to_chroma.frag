#version 300 es
// The chroma of 4 x 2 pixels to a texel: U V U V, or V U V U with V_FIRST.
#include "rgb_source.glsl"

vec2 MeanChroma(ivec2 corner) {
    vec3 sum = PixelAt(corner, 0, 0) + PixelAt(corner, 1, 0) + PixelAt(corner, 0, 1) + PixelAt(corner, 1, 1);
    return RgbToYuv(0.25 * sum).yz;
}

void main() {
    ivec2 origin = BlockOrigin(ivec2(4, 2));
    o_Color = vec4(MeanChroma(origin), MeanChroma(origin + ivec2(2, 0)));
#ifdef V_FIRST
    o_Color = o_Color.yxwz;
#endif
}
