#version 300 es
// Each source texel holds two pixels: Y0 U Y1 V, or U Y0 V Y1 with CHROMA_FIRST.
precision highp float;
precision highp int;
#include "yuv.glsl"

uniform highp sampler2D u_Texture;
uniform float TEXTURE_WIDTH;  // Of the source, in texels.
uniform float TEXTURE_HEIGHT;
in vec2 v_TexCoord;
out vec4 o_Color;

void main() {
    ivec2 pixel = ivec2(v_TexCoord * vec2(2.0 * TEXTURE_WIDTH, TEXTURE_HEIGHT));
    vec4 pair = texelFetch(u_Texture, ivec2(pixel.x >> 1, pixel.y), 0);
#ifdef CHROMA_FIRST
    pair = pair.yxwz;
#endif
    o_Color = vec4(YuvToRgb(vec3((pixel.x & 1) == 0 ? pair.x : pair.z, pair.yw)), 1.0);
}
