#version 300 es
// One direction of a bilateral filter: neighbours count while they differ by no more than noise does.
#include "fragment.glsl"
#include "axis.glsl"

uniform float uStrength;  // 0..1

const int kReach = 3;
const float kSpatialSigma = 2.0;        // pixels
const float kFullNoise = 28.0 / 255.0;  // distance in RGB at which a neighbour stops counting, at full strength
const float kLeastNoise = 14.0 / 255.0;

void main() {
    vec2 tapStep = TapStep();
    vec3 centre = TexelAt(uSource, vCoord1).rgb;
    float noise = mix(kLeastNoise, kFullNoise, uStrength);
    vec4 sum = vec4(0.0);
    for (int tap = -kReach; tap <= kReach; ++tap) {
        vec3 neighbour = TexelAt(uSource, vCoord1 + float(tap) * tapStep).rgb;
        float nearness = exp(-float(tap * tap) / (2.0 * kSpatialSigma * kSpatialSigma));
        float likeness = 1.0 - smoothstep(0.5 * noise, 1.5 * noise, distance(neighbour, centre));
        sum += nearness * likeness * vec4(neighbour, 1.0);
    }
    fragColor = vec4(mix(centre, sum.rgb / sum.a, uStrength), 1.0);
}
