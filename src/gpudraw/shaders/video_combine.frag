#version 300 es
// Smooths and tones a video frame. It is read from the uploaded planes with SEMI_PLANAR or PLANAR, else as RGB.
#include "fragment.glsl"
#include "bytes.glsl"
#include "edges.glsl"
#include "gamut.glsl"
#include "toning.glsl"

uniform float uEdgeContrast;  // what stands out from the skin by this much is a feature, not a blemish
in vec2 vCoord1;              // in the frame
in vec2 vCoord2;              // in the skin map
in vec2 vCoord3;              // in the level map

#if defined(SEMI_PLANAR) || defined(PLANAR)
#include "planes.glsl"
#else
uniform FrameSampler uSource;
#endif
#ifdef SEMI_PLANAR
uniform int uChromaOrder;  // 1: the pairs are (V, U)
#endif

vec3 ReadFrame() {
#if defined(PLANAR)
    return vec3(TexelAt(uLuma, vCoord1).r, ReadChroma(vCoord1, vCoord1));
#elif defined(SEMI_PLANAR)
    vec2 chroma = ReadChroma(vCoord1);
    return vec3(TexelAt(uLuma, vCoord1).r, uChromaOrder == 1 ? chroma.yx : chroma);
#else
    return RgbToYuv(PixelAt(uSource, vCoord1).rgb);
#endif
}

// Only the detail value tells a face from a background of its colour. So steep a curve lets the one be smoothed in
// earnest and spares the other.
float KeptDetail(float detail) {
    const float kFullDetail = 0.9;
    float share = min(detail / kFullDetail, 1.0);
    return (share * share) * (share * share);
}

// `value` while it is small, levelling off at `limit`. A curve that fell back to 0 would etch the rims of wrinkles.
float Limited(float value, float limit) {
    float squared = (value * value) / (limit * limit);
    return value * inversesqrt(sqrt(1.0 + squared * squared));
}

float Smooth(float luma, vec4 skin, vec4 levels) {
    // The map damps rough skin a little, which needs the smoothing most, and eyes and lips a lot.
    float skinness = smoothstep(0.25, 0.7, skin.r);
    // Along a contour the map's few texels would show as steps.
    skinness *= 1.0 - smoothstep(4.0 / 255.0, 16.0 / 255.0, fwidth(skin.b));
    float blemish = Limited(luma - skin.b, ContrastAbout(skin.b, uEdgeContrast * levels.b * skinness));
    // Whole levels pass through 8-bit RGB unharmed; fractions would come back as grain.
    return luma - ROUNDED(blemish * (levels.r / kFullSmoothing) * (1.0 - KeptDetail(levels.a)));
}

void main() {
    vec4 skin = texture(uSkinMap, vCoord2);
    vec4 levels = texture(uLevelMap, vCoord3);
    vec3 yuv = ReadFrame();
    yuv.x = Smooth(yuv.x, skin, levels);
    fragColor = vec4(YuvToFrame(Tone(yuv, skin.g * levels.g)), 1.0);
}
