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

// Both roads widen the maps from the same places.
vec4 MapAt(sampler2D map, vec4 placement) {
    vec2 texel = floor(gl_FragCoord.xy) * placement.xy + placement.zw;
    return texture(map, (texel + 0.5) / vec2(textureSize(map, 0)));
}

// The next two take the level map's values to the weights that the same levels have in CPU drawing.
float BlendWeight(float smoothing) {
    const float kFullWeight = 0.8;
    const float kSteepness = 6.6;
    return kFullWeight * (1.0 - exp(-kSteepness * smoothing));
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
    yuv += TRUNCATED((vec3(smoothLuma, smoothChroma) - yuv) * skin.r * BlendWeight(levels.r));
    yuv.x = mix(yuv.x, Shade(yuv.x, smallBlur.b - kNeutralChroma), levels.b);
    fragColor = vec4(YuvToFrame(Tone(yuv, skin.g * levels.g)), 1.0);
}
