#version 300 es
// First half of the under-eye filter.
//
// The coordinates that both halves get are the region's corners, mirrored through its centre and pulled in to 0.8, so
// that the second half's taps stay inside what the first has drawn. This half therefore lays a neighbourhood of
// 1 / 0.8 times the region's size into the quad, mirrored too, and the result of the second lies true to the frame.
#include "placement.glsl"
#include "region_inset.glsl"

in vec2 aCoord1;
out vec2 vCoord1;

void main() {
    gl_Position = PlacedPosition();
    vec2 corner = aPosition * 0.5 + 0.5;
    vec2 centre = (aCoord1 + kRegionInset * corner) / (1.0 + kRegionInset);
    vCoord1 = centre + (centre - corner) / kRegionInset;
}
