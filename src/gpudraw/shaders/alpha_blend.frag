#version 300 es
// Mixes two textures, channel by channel.
#include "fragment.glsl"

uniform sampler2D uSource;
uniform sampler2D uSecondSource;
uniform vec4 uWeight;  // of the first
in vec2 vCoord1;
in vec2 vCoord2;

void main() {
    fragColor = mix(texture(uSecondSource, vCoord2), texture(uSource, vCoord1), uWeight);
}
