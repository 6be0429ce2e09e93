#version 300 es
// An affine map of the three channels: takes packed 4:4:4 frames to RGB and back.
#include "fragment.glsl"
#include "gamut.glsl"

uniform sampler2D uSource;
uniform mat3 uColorMatrix;
uniform vec3 uColorOffset;
uniform bool uToRgb;
in vec2 vCoord1;

void main() {
    vec3 color = uColorMatrix * texture(uSource, vCoord1).rgb + uColorOffset;
    fragColor = vec4(uToRgb ? FitGamut(color, Luma(color)) : color, 1.0);
}
