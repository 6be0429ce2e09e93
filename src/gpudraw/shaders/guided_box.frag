#version 300 es
// Joins the statistics of uKernel texels along one axis: their variances, plus the variance of their means.
#include "fragment.glsl"
#include "axis.glsl"
#include "statistics.glsl"

uniform int uKernel;

void main() {
    vec2 tapStep = TapStep();
    vec2 sums = vec2(0.0);
    for (int tap = -(uKernel / 2); tap <= uKernel / 2; ++tap) {
        vec2 part = StatisticsAt(uSource, vCoord1 + float(tap) * tapStep);
        sums += vec2(part.x, part.y + part.x * part.x);
    }
    vec2 moments = sums / float(uKernel);
    fragColor = PackStatistics(moments.x, moments.y - moments.x * moments.x);
}
