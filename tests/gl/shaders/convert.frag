#version 300 es
// Converts each texel from RGB to YUV (TO_YUV) or back.
precision highp float;

#include "yuv.glsl"

uniform highp sampler2D u_Source;
out vec4 result;

void main() {
    vec3 texel = texelFetch(u_Source, ivec2(gl_FragCoord.xy), 0).rgb;
#ifdef TO_YUV
    result = vec4(RgbToYuv(texel), 1.0);
#else
    result = vec4(YuvToRgb(texel), 1.0);
#endif
}
