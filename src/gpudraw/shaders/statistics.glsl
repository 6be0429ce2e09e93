// The mean and the variance of luma in an RGB texel: the mean in red, the variance in 16 bits across green and blue.
//
// The variance is carried itself, not as a mean square: subtracting the square of an 8-bit mean would leave an error
// as large as the guided filter's epsilon.

const float kMaxVariance = 0.25;

vec4 PackStatistics(float mean, float variance) {
    float steps = round(clamp(variance / kMaxVariance, 0.0, 1.0) * 65535.0);
    float high = floor(steps / 256.0);
    return vec4(mean, vec2(high, steps - 256.0 * high) / 255.0, 1.0);
}

// Returns (mean, variance). Packed values must not be interpolated.
vec2 StatisticsAt(sampler2D statistics, vec2 coord) {
    vec4 texel = TexelAt(statistics, coord);
    return vec2(texel.r, dot(round(texel.gb * 255.0), vec2(256.0, 1.0)) * (kMaxVariance / 65535.0));
}
