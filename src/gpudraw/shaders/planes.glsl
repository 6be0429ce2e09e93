// Reads a 4:2:0 frame from its uploaded planes: two chroma planes with PLANAR, else one of interleaved pairs.

uniform sampler2D uLuma;
uniform sampler2D uChroma1;
#ifdef PLANAR
uniform sampler2D uChroma2;
#endif

// All four pixels of a block take its chroma sample as it is, so that packing the frame again gives the sample back.
// Only a reduced frame's pixels, which lie on the corners between samples, interpolate.
vec2 ChromaCoord(vec2 coord) {
    vec2 size = vec2(textureSize(uChroma1, 0));
    vec2 position = coord * size;
    vec2 centre = floor(position) + 0.5;
    return mix(position, centre, lessThan(abs(position - centre), vec2(0.375))) / size;
}

// The two chroma components, in the order in which they were uploaded.
#ifdef PLANAR
vec2 ReadChroma(vec2 firstCoord, vec2 secondCoord) {
    return vec2(texture(uChroma1, ChromaCoord(firstCoord)).r, texture(uChroma2, ChromaCoord(secondCoord)).r);
}
#else
vec2 ReadChroma(vec2 coord) {
    return texture(uChroma1, ChromaCoord(coord)).ra;
}
#endif
