#version 300 es
// Two pixels to a texel: Y0 U Y1 V, or U Y0 V Y1 with CHROMA_FIRST.
#include "rgb_source.glsl"

void main() {
    ivec2 origin = BlockOrigin(ivec2(2, 1));
    vec3 left = RgbToYuv(PixelAt(origin, 0, 0));
    vec3 right = RgbToYuv(PixelAt(origin, 1, 0));
    vec2 chroma = 0.5 * (left.yz + right.yz);
    o_Color = vec4(left.x, chroma.x, right.x, chroma.y);
#ifdef CHROMA_FIRST
    o_Color = o_Color.yxwz;
#endif
}
