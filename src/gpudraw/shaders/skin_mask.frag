#version 300 es
// Damps the skin map's weight of smoothing where the luma has texture, as at eyes, lips and hair.
//
// With SMOOTH_LUMA, blue becomes the luma without its finest grain.
#include "fragment.glsl"
#include "edges.glsl"
#include "yuv.glsl"

uniform sampler2D uSource;
uniform sampler2D uSkinMap;
uniform ivec2 uSourceSize;
in vec2 vCoord1;
in vec2 vCoord2;

// Takes the sum of the eight neighbours' squared differences to 1 when each differs by 20 levels.
const float kTextureGain = 255.0 * 80.0 / 1024.0;
// The contrast from which a neighbour is no grain.
const float kGrainRange = 0.25;

void main() {
    vec2 texel = 1.0 / vec2(uSourceSize);
    float luma = Luma(TexelAt(uSource, vCoord1).rgb);
    float range = ContrastAbout(luma, kGrainRange);
    float squares = 0.0;
    vec2 alike = vec2(0.0, 1.0);  // the weighted sum of the differences, and the sum of the weights
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            if (x == 0 && y == 0) continue;
            float difference = Luma(TexelAt(uSource, vCoord1 + vec2(x, y) * texel).rgb) - luma;
            squares += difference * difference;
            alike += Likeness(difference, range) * vec2(difference, 1.0);
        }
    }
    fragColor = TexelAt(uSkinMap, vCoord2);
    fragColor.r *= max(1.0 - squares * kTextureGain, 0.0);
#ifdef SMOOTH_LUMA
    fragColor.b = luma + alike.x / alike.y;
#endif
}
