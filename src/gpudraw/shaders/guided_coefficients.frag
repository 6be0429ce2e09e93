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
    // CPU drawing takes the variance about a mean that is half a level short, and so keeps more of bright skin's grain.
    float mean = max(statistics.x - kHalfLevel, 0.0);
    float variance = statistics.y + mean / 255.0;
    float slope = uEpsilon > 0.0 ? variance / (variance + uEpsilon) : 1.0;
    fragColor = vec4(TRUNCATED(vec2(slope, mean * (1.0 - slope))), 0.0, 1.0);
}
