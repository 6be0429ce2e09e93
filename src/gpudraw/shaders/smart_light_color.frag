#version 300 es
// Smart light maps the luma through a curve. Smart colour scales each channel by a gain that depends on the pixel's
// level, and leaves the luma alone. The curves are textures with LOOKUP_TEXTURES, else uniform arrays.
#include "fragment.glsl"
#include "bytes.glsl"
#include "gamut.glsl"

uniform sampler2D uSource;
uniform float uLightStrength;
uniform float uColorStrength;
in vec2 vCoord1;

#ifdef LOOKUP_TEXTURES
uniform sampler2D uLightCurve;
uniform sampler2D uColorCurves;

float LightAt(int level) {
    return texelFetch(uLightCurve, ivec2(level, 0), 0).r;
}

vec3 GainsAt(int level) {
    return texelFetch(uColorCurves, ivec2(level, 0), 0).rgb;
}
#else
uniform float uLightCurve[300];
uniform vec3 uColorCurves[256];

float LightAt(int level) {
    return uLightCurve[level];
}

vec3 GainsAt(int level) {
    return uColorCurves[level];
}
#endif

vec3 CorrectColor(vec3 rgb, float luma) {
    int channelSum = int((rgb.r + rgb.g + rgb.b) * 255.0 + 0.5);
    vec3 gained = rgb * GainsAt(channelSum / 3);
    // Only the ratios of the gains count, since the luma is put back.
    float gainedLuma = Luma(gained);
    vec3 corrected = gainedLuma > 0.0 ? gained * (luma / gainedLuma) : vec3(luma);
    return mix(rgb, corrected, uColorStrength);
}

void main() {
    vec3 rgb = TexelAt(uSource, vCoord1).rgb;
    float luma = Luma(rgb);
    int level = int(luma * 255.0 + 0.5);
    float lit = luma + TRUNCATED(uLightStrength * (255.0 / 256.0) * (LightAt(level) - float(level) / 255.0));
    fragColor = vec4(WithLuma(CorrectColor(rgb, luma), lit), 1.0);
}
