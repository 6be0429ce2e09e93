#version 300 es
// Resamples a frame through the geometry that it is drawn with.
#include "fragment.glsl"

uniform FrameSampler uSource;
in vec2 vCoord1;

void main() {
    fragColor = vec4(texture(uSource, vCoord1).rgb, 1.0);
}
