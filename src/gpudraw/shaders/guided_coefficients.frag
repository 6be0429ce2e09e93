#version 300 es
// The line that the guided filter fits to each window: slope in red, intercept in green.
#include "fragment.glsl"
#include "bytes.glsl"
#include "statistics.glsl"

uniform sampler2D uSource;
uniform float uEpsilon;  // the variance at which half of an edge survives
in vec2 vCoord1;

void main() {
    vec2 statistics = StatisticsAt(uSource, vCoord1);
    float slope = uEpsilon > 0.0 ? statistics.y / (statistics.y + uEpsilon) : 1.0;
    fragColor = vec4(TRUNCATED(vec2(slope, statistics.x * (1.0 - slope))), 0.0, 1.0);
}
