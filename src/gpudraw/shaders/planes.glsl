// Reads a 4:2:0 frame from its uploaded planes: two chroma planes with PLANAR, else one of interleaved pairs.

uniform sampler2D uLuma;
uniform sampler2D uChroma1;
#ifdef PLANAR
uniform sampler2D uChroma2;
#endif

// The two chroma components, in the order in which they were uploaded. All four pixels of a block take its sample as
// it is, so that packing the frame again gives the sample back.
#ifdef PLANAR
vec2 ReadChroma(vec2 firstCoord, vec2 secondCoord) {
    return vec2(TexelAt(uChroma1, firstCoord).r, TexelAt(uChroma2, secondCoord).r);
}
#else
vec2 ReadChroma(vec2 coord) {
    return TexelAt(uChroma1, coord).ra;
}
#endif
