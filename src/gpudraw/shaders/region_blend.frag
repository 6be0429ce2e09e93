#version 300 es
// Lightens the skin under an eye: its fine detail is set on a lifted coarse base, wherever that is brighter.
#include "fragment.glsl"
#include "gamut.glsl"

uniform FrameSampler uSource;
uniform sampler2D uMask;
uniform sampler2D uFiltered;  // coarse and fine luma
uniform float uLevel;
uniform float uMeanLuma;
uniform float uWeight;
in vec2 vCoord1;  // in the frame
in vec2 vCoord2;  // in the mask
in vec2 vCoord3;  // in the filtered copy

const float kKneeOverMean = 1.177;
// What is much darker than its surroundings is a lash, not a shadow.
const float kFadeStart = 50.0 / 255.0;
const float kFadeEnd = 80.0 / 255.0;

// Through (0, 0), (knee / 2, 3 knee / 4) and (knee, knee); the identity above the knee.
float LiftCurve(float luma) {
    float knee = min(uMeanLuma * kKneeOverMean, 1.0);
    return luma + 0.5 * max(min(luma, knee - luma), 0.0);
}

void main() {
    vec3 rgb = texture(uSource, vCoord1).rgb;
    vec2 blurred = texture(uFiltered, vCoord3).rg;
    float mask = texture(uMask, vCoord2).r;

    float luma = Luma(rgb);
    float lift = min(LiftCurve(blurred.r) - blurred.g, 1.0 - luma);
    float fade = clamp((kFadeEnd - lift) / (kFadeEnd - kFadeStart), 0.0, 1.0);
    lift *= mask * uLevel * uWeight * fade;
    // The quads of two regions may overlap.
    if (lift <= 0.0) discard;
    fragColor = vec4(WithLuma(rgb, luma + lift), 1.0);
}
