#version 300 es
// The mean of all four channels along one axis, over TAPS taps or else over uKernel. Either is odd.
#include "fragment.glsl"
#include "axis.glsl"

#ifndef TAPS
uniform int uKernel;
#define TAPS uKernel
#endif

void main() {
    vec2 tapStep = TapStep();
    vec4 sum = vec4(0.0);
    for (int tap = -(TAPS / 2); tap <= TAPS / 2; ++tap) {
        sum += textureLod(uSource, vCoord1 + float(tap) * tapStep, 0.0);
    }
    fragColor = sum / float(TAPS);
}
