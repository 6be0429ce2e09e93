#version 300 es
// The mean of all four channels along one axis, over TAPS taps or else over uKernel. Either is odd.
#include "fragment.glsl"
#include "axis.glsl"

#ifndef TAPS
uniform int uKernel;
#define TAPS uKernel
#endif

// The blurs that reduce a frame's luma interpolate, since their taps lie between its pixels.
vec4 TapAt(vec2 coord) {
#ifdef WHOLE_TEXELS
    return TexelAt(uSource, coord);
#else
    return textureLod(uSource, coord, 0.0);
#endif
}

void main() {
    vec2 tapStep = TapStep();
    vec4 sum = vec4(0.0);
    for (int tap = -(TAPS / 2); tap <= TAPS / 2; ++tap) {
        sum += TapAt(vCoord1 + float(tap) * tapStep);
    }
    fragColor = sum / float(TAPS);
}
