#version 300 es
// Four bytes of a chroma plane to a texel: COMPONENT (x or y) of an RGB frame, or else an uploaded plane.
//
// The plane fills half HALF (0 or 1) of the target's rows. The geometry shows the whole frame in each quarter of the
// target, with coordinates that are those of the quarter: the left one takes the even chroma rows, the right the odd.
#include "fragment.glsl"
#include "packing.glsl"

float ByteAt(vec2 coord, float column) {
    vec4 texel = SampleAt(coord + column / 2.0 * TexelStep());
#ifdef COMPONENT
    return ChromaOf(texel).COMPONENT;
#else
    return texel.r;
#endif
}

void main() {
    float side = step(0.5, gl_FragCoord.x * uTargetTexel.x);
    vec2 coord = 2.0 * vCoord1 - vec2(side, HALF) + (side - 0.5) * dFdy(vCoord1);
    fragColor = vec4(ByteAt(coord, -1.5), ByteAt(coord, -0.5), ByteAt(coord, 0.5), ByteAt(coord, 1.5));
}
