#version 300 es
// Reduces a frame: four bilinear taps give the exact mean of up to 4 x 4 pixels.
#include "fragment.glsl"

uniform FrameSampler uSource;
in vec2 vCoord1;

void main() {
    vec2 reach = fwidth(vCoord1) / 4.0;
    vec3 sum = texture(uSource, vCoord1 - reach).rgb + texture(uSource, vCoord1 + reach).rgb +
               texture(uSource, vCoord1 + vec2(reach.x, -reach.y)).rgb +
               texture(uSource, vCoord1 + vec2(-reach.x, reach.y)).rgb;
    fragColor = vec4(sum / 4.0, 1.0);
}
