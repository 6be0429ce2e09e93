#version 300 es
// The mean of all four channels along one axis, over TAPS taps or else over uKernel. Either is odd.
//
// With SKIN_MAP, blue can keep its edges instead: in video it is the luma that skin is smoothed towards.
#include "fragment.glsl"
#include "axis.glsl"
#include "edges.glsl"

#ifndef TAPS
uniform int uKernel;
#define TAPS uKernel
#endif

#ifdef SKIN_MAP
uniform float uEdgeContrast;  // 0 blurs blue like the others

const float kRangeOverContrast = 1.7;
const float kBlueReach = 3.5;  // taps

void main() {
    vec2 tapStep = TapStep();
    float centre = TexelAt(uSource, vCoord1).b;
    float range = ContrastAbout(centre, kRangeOverContrast * uEdgeContrast);
    vec4 sum = vec4(0.0);
    vec2 alike = vec2(0.0);  // the weighted sum of blue, and the sum of the weights
    for (int tap = -(TAPS / 2); tap <= TAPS / 2; ++tap) {
        vec4 texel = TexelAt(uSource, vCoord1 + float(tap) * tapStep);
        float nearness = max(1.0 - float(tap * tap) / (kBlueReach * kBlueReach), 0.0);
        sum += texel;
        alike += nearness * Likeness(texel.b - centre, range) * vec2(texel.b, 1.0);
    }
    fragColor = sum / float(TAPS);
    if (uEdgeContrast > 0.0) fragColor.b = alike.x / alike.y;
}
#else
// The taps interpolate: those of the blurs that reduce a frame lie between its pixels.
void main() {
    vec2 tapStep = TapStep();
    vec4 sum = vec4(0.0);
    for (int tap = -(TAPS / 2); tap <= TAPS / 2; ++tap) {
        sum += textureLod(uSource, vCoord1 + float(tap) * tapStep, 0.0);
    }
    fragColor = sum / float(TAPS);
}
#endif
