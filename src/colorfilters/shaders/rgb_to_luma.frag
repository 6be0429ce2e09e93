#version 300 es
// The luma of four pixels to a texel.
#include "rgb_source.glsl"

void main() {
    ivec2 origin = BlockOrigin(ivec2(4, 1));
    o_Color = vec4(Luma(PixelAt(origin, 0, 0)), Luma(PixelAt(origin, 1, 0)),
                   Luma(PixelAt(origin, 2, 0)), Luma(PixelAt(origin, 3, 0)));
}
