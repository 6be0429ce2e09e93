#version 300 es
// The guided filter's result, as grey.
#include "fragment.glsl"
#include "bytes.glsl"
#include "yuv.glsl"

uniform sampler2D uSource;
uniform sampler2D uSecondSource;  // averaged slopes and intercepts
in vec2 vCoord1;
in vec2 vCoord2;

void main() {
    vec2 line = texture(uSecondSource, vCoord2).rg;
    fragColor = vec4(vec3(TRUNCATED(line.x * Luma(texture(uSource, vCoord1).rgb)) + line.y), 1.0);
}
