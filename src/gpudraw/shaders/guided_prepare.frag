#version 300 es
// The guided filter's statistics of a single pixel.
#include "fragment.glsl"
#include "statistics.glsl"
#include "yuv.glsl"

uniform sampler2D uSource;
in vec2 vCoord1;

void main() {
    fragColor = PackStatistics(Luma(texture(uSource, vCoord1).rgb), 0.0);
}
