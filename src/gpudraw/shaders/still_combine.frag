#version 300 es
// Smooths a still picture, gives it the 3D look and tones it.
#include "fragment.glsl"
#include "bytes.glsl"
#include "gamut.glsl"
#include "toning.glsl"

uniform sampler2D uSource;
uniform sampler2D uSmallBlur;  // wherever the 3D look is on, its blue holds the relief
uniform sampler2D uChromaBlur;
uniform float uLookGain;
// Where a pixel of the frame lies in each map: texels per pixel, then the texel of pixel 0, between texel centres.
uniform vec4 uSkinMapPlacement;
uniform vec4 uLevelMapPlacement;
in vec2 vCoord1;  // in the frame and its blurs

// Widens a map as CPU drawing does: the fraction in 1/1024, and each step of the interpolation rounded down.
vec4 MapAt(sampler2D map, vec4 placement) {
    ivec2 last = textureSize(map, 0) - 1;
    vec2 position = max(floor(gl_FragCoord.xy) * placement.xy + placement.zw, 0.0);
    ivec2 first = min(ivec2(position), last);
    ivec2 next = min(first + 1, last);
    vec2 fraction = floor((position - vec2(first)) * 1024.0 + 0.5) / 1024.0;
    vec4 topLeft = round(texelFetch(map, first, 0) * 255.0);
    vec4 top = topLeft + floor((round(texelFetch(map, ivec2(next.x, first.y), 0) * 255.0) - topLeft) * fraction.x);
    vec4 bottomLeft = round(texelFetch(map, ivec2(first.x, next.y), 0) * 255.0);
    vec4 bottom = bottomLeft + floor((round(texelFetch(map, next, 0) * 255.0) - bottomLeft) * fraction.x);
    return (top + floor((bottom - top) * fraction.y)) / 255.0;
}

// The smoothing table of the level map: its weights at some levels, between which it runs straight.
const int kKnots = 21;
uniform float uKnotLevels[kKnots];
uniform float uKnotWeights[kKnots];

// The level that the level map's smoothing stands for.
float LevelOf(float smoothing) {
    int knot = 1;
    while (knot < kKnots - 1 && smoothing > uKnotWeights[knot]) ++knot;
    float share =
        clamp((smoothing - uKnotWeights[knot - 1]) / (uKnotWeights[knot] - uKnotWeights[knot - 1]), 0.0, 1.0);
    return mix(uKnotLevels[knot - 1], uKnotLevels[knot], share);
}

// CPU drawing's skin mask is 0 to this, where the skin map is 0 to 1.
const float kFullSkinWeight = 204.0;

// The share of the way to the smooth picture, as CPU drawing takes it from its level curve and skin mask, in steps of
// 1/1024.
float BlendWeight(float smoothing, float skin) {
    float level = LevelOf(smoothing) / 255.0;
    float curve = clamp(floor(level * (level * (1.9 * level - 4.7) + 3.8) * 255.0), 0.0, 255.0);
    return floor(skin * kFullSkinWeight * curve / 64.0) / 1024.0;
}

// The strongest smoothing keeps no detail.
float DetailGain(float detail, float smoothing) {
    float strength = min(smoothing / kFullSmoothing, 1.0);
    float cubed = strength * strength * strength;
    return 4.0 * detail / (1.0 + 3.0 * detail) * sqrt(1.0 - cubed * cubed);
}

// Measured on red and green alone.
float FineDetail(vec3 rgb, vec3 smallBlur) {
    return dot(rgb.rg - smallBlur.rg, kLumaWeights.rg) / (1.0 - kLumaWeights.b);
}

// What stands out moves towards the square root of its luma, what lies deep towards the square.
float Shade(float luma, float relief) {
    float shading = 2.0 * uLookGain * relief;
    return clamp(luma + shading * (shading > 0.0 ? sqrt(luma) - luma : luma * (1.0 - luma)), 0.0, 1.0);
}

void main() {
    vec3 rgb = TexelAt(uSource, vCoord1).rgb;
    vec3 smallBlur = texture(uSmallBlur, vCoord1).rgb;
    vec4 skin = MapAt(uSkinMap, uSkinMapPlacement);
    vec4 levels = MapAt(uLevelMap, uLevelMapPlacement);

    float detail = DetailGain(levels.a, levels.r) * ROUNDED(FineDetail(rgb, smallBlur));
    float smoothLuma = TRUNCATED(clamp(skin.b + detail, 0.0, 1.0));
    vec2 smoothChroma = ROUNDED(RgbToYuv(texture(uChromaBlur, vCoord1).rgb).yz);
    vec3 yuv = ROUNDED(RgbToYuv(rgb));
    yuv += TRUNCATED((vec3(smoothLuma, smoothChroma) - yuv) * BlendWeight(levels.r, skin.r));
    yuv.x = mix(yuv.x, Shade(yuv.x, smallBlur.b - kNeutralChroma), levels.b);
    fragColor = vec4(YuvToFrame(Tone(yuv, skin.g * levels.g)), 1.0);
}
