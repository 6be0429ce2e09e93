#version 300 es
// Magnifies a disc. Plotted against the distance from the centre, the distance of the point that is read runs along a
// circular arc from (0, 0) to (1, 1): the middle grows and the rim stays in place.
#include "fragment.glsl"

uniform FrameSampler uSource;
uniform ivec2 uTargetSize;
uniform int uStrength;  // 0..255
uniform float uRadius;  // pixels, like the centre
uniform vec2 uCentre;
in vec2 vCoord1;

// The magnification at the centre, less one: 0.42 at full strength.
float Growth() {
    float strength = float(uStrength) / 255.0;
    return strength * (0.68 + strength * (-0.5 + strength * 0.24));
}

// Source distance over `distance`, in a form that stays exact as the arc straightens.
float Shrink(float distance, float growth) {
    float magnification = 1.0 + growth;
    float bend = distance * growth;
    return (2.0 + bend) / (magnification + sqrt(magnification * magnification - bend * (2.0 + bend)));
}

void main() {
    vec2 size = vec2(uTargetSize);
    vec2 offset = vCoord1 * size - uCentre;
    float distance = length(offset) / uRadius;
    // The squares of two circles may overlap.
    if (distance >= 1.0 || uStrength == 0) discard;
    fragColor = vec4(texture(uSource, (uCentre + offset * Shrink(distance, Growth())) / size).rgb, 1.0);
}
