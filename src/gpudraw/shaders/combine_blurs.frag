#version 300 es
// Puts the relief of the 3D look into the small blur's blue: its luma less that of the medium blur, around neutral.
#include "fragment.glsl"
#include "yuv.glsl"

uniform sampler2D uSource;        // small blur
uniform sampler2D uSecondSource;  // medium blur
in vec2 vCoord1;
in vec2 vCoord2;

void main() {
    vec3 small = texture(uSource, vCoord1).rgb;
    float relief = Luma(small) - Luma(texture(uSecondSource, vCoord2).rgb);
    fragColor = vec4(small.rg, relief + kNeutralChroma, 1.0);
}
