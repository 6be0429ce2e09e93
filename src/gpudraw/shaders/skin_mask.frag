#version 300 es
// Damps the skin map's weight of smoothing where the luma has texture, as at eyes, lips and hair.
//
// With WEIGHTED_LUMA, blue becomes the luma times that weight: after a blur, blue over red is the mean of the skin
// alone, into which no brow or background has run.
#include "fragment.glsl"
#include "yuv.glsl"

uniform sampler2D uSource;
uniform sampler2D uSkinMap;
uniform ivec2 uSourceSize;
in vec2 vCoord1;
in vec2 vCoord2;

// Takes the sum of the eight neighbours' squared differences to 1 when each differs by 20 levels.
const float kTextureGain = 255.0 * 80.0 / 1024.0;

void main() {
    vec2 texel = 1.0 / vec2(uSourceSize);
    float luma = Luma(TexelAt(uSource, vCoord1).rgb);
    float squares = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            if (x == 0 && y == 0) continue;
            float difference = Luma(TexelAt(uSource, vCoord1 + vec2(x, y) * texel).rgb) - luma;
            squares += difference * difference;
        }
    }
    fragColor = TexelAt(uSkinMap, vCoord2);
    fragColor.r *= max(1.0 - squares * kTextureGain, 0.0);
#ifdef WEIGHTED_LUMA
    fragColor.b = fragColor.r * luma;
#endif
}
