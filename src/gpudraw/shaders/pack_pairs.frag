#version 300 es
// Two interleaved chroma pairs to a texel: of an RGB frame as ORDER (xy or yx) says, or else as they were uploaded.
#include "fragment.glsl"
#include "packing.glsl"

vec2 PairAt(float pair) {
    vec4 texel = SampleAt(vCoord1 + pair / 2.0 * TexelStep());
#ifdef ORDER
    return ChromaOf(texel).ORDER;
#else
    return texel.ra;
#endif
}

void main() {
    fragColor = vec4(PairAt(-0.5), PairAt(0.5));
}
