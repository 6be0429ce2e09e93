// Skin toning, and the two maps that direct every skin effect.
#include "yuv.glsl"

uniform sampler2D uSkinMap;   // see skin_map.frag
uniform sampler2D uLevelMap;  // smoothing, toning, 3D look (in video: share of the edge contrast), detail to keep
uniform float uSkinType;      // 0 white, 1 tan, 2 red; no other has a look
uniform float uOverallSaturation;
uniform vec2 uSaturation;  // of U and V; positive pulls towards grey
uniform vec4 uToneCurve;   // a cubic of the luma, highest power first

const float kFullSmoothing = 0.718;  // the level map's red at level 255

// Grows with the distance from grey, and returns to 0 at both ends of the range.
vec2 SaturationProfile(vec2 chroma) {
    vec2 offset = 0.5 - chroma;
    return 4.0 * sign(offset) * (0.25 - abs(abs(offset) - 0.25));
}

vec3 Tone(vec3 yuv, float weight) {
    float luma = ((uToneCurve.x * yuv.x + uToneCurve.y) * yuv.x + uToneCurve.z) * yuv.x + uToneCurve.w;
    vec2 chroma = yuv.yz + uOverallSaturation * uSaturation * SaturationProfile(yuv.yz);
    return mix(yuv, clamp(vec3(luma, chroma), 0.0, 1.0), uSkinType < 2.5 ? weight : 0.0);
}
