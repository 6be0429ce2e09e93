#version 300 es
// Moves each colour towards its place in the table; with MASKED, only as far as the mask's luminance says.
precision highp float;
#include "yuv.glsl"

uniform highp sampler2D u_InTex;
uniform highp sampler3D u_LutTex;
uniform float LUT_WIDTH;
uniform float LUT_HEIGHT;
uniform float LUT_DEPTH;
uniform float STRENGTH;
in vec2 v_PictureCoord;
#ifdef MASKED
uniform highp sampler2D u_AlphaTex;
uniform float INVERT_MAP;  // 0 or 1.
in vec2 v_MaskCoord;
#endif
out vec4 o_Color;

// Black and white lie at the centres of the outermost texels.
vec3 LookUp(vec3 color) {
    vec3 size = vec3(LUT_WIDTH, LUT_HEIGHT, LUT_DEPTH);
    return texture(u_LutTex, (color * (size - 1.0) + 0.5) / size).rgb;
}

void main() {
    vec4 color = texture(u_InTex, v_PictureCoord);
    float weight = STRENGTH;
#ifdef MASKED
    weight *= abs(INVERT_MAP - Luma(texture(u_AlphaTex, v_MaskCoord).rgb));
#endif
    o_Color = vec4(mix(color.rgb, LookUp(color.rgb), weight), color.a);
}
