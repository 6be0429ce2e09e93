#version 300 es
// How much each pixel looks like the skin of the tone model. The skin map's channels:
//   red    weight of smoothing; skin_mask.frag damps it
//   green  weight of toning
//   blue   the luma to smooth towards, filled in later
//   alpha  the undamped weight of smoothing, for the next frame's history
#include "fragment.glsl"
#include "yuv.glsl"

uniform sampler2D uSource;
uniform sampler2D uHistory;
uniform float uHistoryWeight;
// The tone model, on the scale of bytes.
uniform int uLumaFloor;
uniform float uAxes[9];  // component by component
uniform float uMeanOnAxis0;
uniform float uMeanOnAxis1;
uniform float uToneOffset;
uniform float uSpreadLimit;
in vec2 vCoord1;
in vec2 vCoord2;

const vec2 kSkinChroma = vec2(110.0, 159.0);
// Both weights rise with the closeness to the model plus this, and saturate at 1.
const float kModelBias = 75.0 / 255.0;

// 1 at the model's mean, 0 at the spread limit and beyond.
float ModelCloseness(vec3 yuv) {
    float spread = abs(dot(yuv, vec3(uAxes[0], uAxes[3], uAxes[6])) - uMeanOnAxis0) +
                   abs(dot(yuv, vec3(uAxes[1], uAxes[4], uAxes[7])) - uMeanOnAxis1);
    return spread < uSpreadLimit ? 1.0 - spread / uSpreadLimit : 0.0;
}

// 1 at the chroma of typical skin.
float ChromaCloseness(vec2 chroma) {
    vec2 offset = chroma - kSkinChroma;
    return max(1.0 - dot(offset, offset) / max(2.0 * abs(uToneOffset), 1.0), 0.0);
}

float SmoothingWeight(float model, float chroma, float brightness) {
    const float kCutOff = 0.2;
    float ramp = model * max(brightness * brightness, 0.5) + kModelBias;
    float weight = min(ramp * ramp * min(3.0 * chroma * chroma, 1.0), 1.0);
    // Below one half the weight falls with its fifth power.
    float fall = min(4.0 * weight * weight, 1.0);
    return max(weight * fall * fall - kCutOff, 0.0) / (1.0 - kCutOff);
}

float ToningWeight(float model, float chroma, float brightness) {
    const float kFullChroma = 234.0 / 255.0;
    float dim = max(brightness, 0.7);
    float ramp = min(model * dim * dim * dim + kModelBias, 1.0) * min(chroma / kFullChroma, 1.0);
    return ramp * ramp * ramp;
}

void main() {
    vec3 yuv = RgbToYuv(TexelAt(uSource, vCoord1).rgb) * 255.0;
    float model = ModelCloseness(yuv);
    float chroma = ChromaCloseness(yuv.yz);
    float brightness = min(yuv.x / float(max(uLumaFloor, 1)), 1.0);

    vec2 weights = vec2(SmoothingWeight(model, chroma, brightness), ToningWeight(model, chroma, brightness));
    weights = mix(model > 0.0 ? weights : vec2(0.0), TexelAt(uHistory, vCoord2).ag, uHistoryWeight);
    fragColor = vec4(weights, 0.0, weights.x);
}
