#version 300 es
// A luma texel holds four pixels, and a chroma texel the two pairs for them: U V U V, or V U V U with V_FIRST.
precision highp float;
precision highp int;
#include "yuv.glsl"

uniform highp sampler2D u_Texture1;  // Luma.
uniform highp sampler2D u_Texture2;  // Chroma.
uniform float TEXTURE_WIDTH;         // Of the target.
uniform float TEXTURE_HEIGHT;
uniform ivec4 TILE_CROP_OUT;  // The picture's place in the target: x, y, width, height.
in vec2 v_TexCoord;
out vec4 o_Color;

void main() {
    ivec2 pixel = ivec2(v_TexCoord * vec2(TEXTURE_WIDTH, TEXTURE_HEIGHT)) - TILE_CROP_OUT.xy;
    pixel = clamp(pixel, ivec2(0), TILE_CROP_OUT.zw - 1);
    float luma = texelFetch(u_Texture1, pixel >> ivec2(2, 0), 0)[pixel.x & 3];
    vec4 pairs = texelFetch(u_Texture2, pixel >> ivec2(2, 1), 0);
    vec2 chroma = (pixel.x & 2) == 0 ? pairs.xy : pairs.zw;
#ifdef V_FIRST
    chroma = chroma.yx;
#endif
    o_Color = vec4(YuvToRgb(vec3(luma, chroma)), 1.0);
}
