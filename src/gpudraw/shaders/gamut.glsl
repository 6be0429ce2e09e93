// Frames pass between the effects as 8-bit RGB, which cannot hold every YUV triple.
#include "yuv.glsl"

// Brings `rgb`, whose luma is `luma`, into the RGB cube by giving up saturation. Clamping would change the luma.
vec3 FitGamut(vec3 rgb, float luma) {
    const float kTiny = 1.0e-6;
    vec3 chroma = rgb - luma;
    vec2 reach = vec2(max(max(chroma.r, chroma.g), chroma.b), -min(min(chroma.r, chroma.g), chroma.b));
    vec2 share = max(vec2(1.0 - luma, luma), 0.0) / max(reach, kTiny);
    return luma + chroma * min(min(share.x, share.y), 1.0);
}

vec3 YuvToFrame(vec3 yuv) {
    return FitGamut(YuvToRgb(yuv), yuv.x);
}

// Replaces the luma of `rgb` and keeps its chroma.
vec3 WithLuma(vec3 rgb, float luma) {
    return FitGamut(rgb + (luma - Luma(rgb)), luma);
}
