#version 300 es
// Converts the uploaded planes to RGB. V_FIRST: the interleaved pairs are (V, U).
#include "fragment.glsl"
#include "gamut.glsl"
#include "planes.glsl"

in vec2 vCoord1;
in vec2 vCoord2;
#ifdef PLANAR
in vec2 vCoord3;
#endif

void main() {
#if defined(PLANAR)
    vec2 chroma = ReadChroma(vCoord2, vCoord3);
#elif defined(V_FIRST)
    vec2 chroma = ReadChroma(vCoord2).yx;
#else
    vec2 chroma = ReadChroma(vCoord2);
#endif
    fragColor = vec4(YuvToFrame(vec3(texture(uLuma, vCoord1).r, chroma)), 1.0);
}
