#version 300 es
// One colour: the boxes of the level map and the lines of the face overlay.
#include "fragment.glsl"

uniform vec4 uColor;

void main() {
    fragColor = uColor;
}
