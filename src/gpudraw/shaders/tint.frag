#version 300 es
// Colour temperature.
#include "fragment.glsl"

uniform sampler2D uSource;
uniform vec3 uGains;
in vec2 vCoord1;

void main() {
    fragColor = vec4(TexelAt(uSource, vCoord1).rgb * uGains, 1.0);
}
