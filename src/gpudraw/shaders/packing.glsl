// What the programs share that pack a plane's bytes into RGBA texels.
#include "yuv.glsl"

uniform sampler2D uSource;
uniform vec2 uSourceTexel;
uniform vec2 uTargetTexel;
in vec2 vCoord1;

// From one texel to the next of its row, along the mesh, so that a texel's samples follow the stretch of the picture.
// A torn mesh scatters them no further than twice their usual distance.
vec2 TexelStep() {
    return clamp(dFdx(vCoord1), -2.0 * uTargetTexel, 2.0 * uTargetTexel);
}

// Samples that the slimming mesh pushes beyond the frame repeat its edge.
vec4 SampleAt(vec2 coord) {
    return texture(uSource, clamp(coord, 0.5 * uSourceTexel, 1.0 - 0.5 * uSourceTexel));
}

// (U, V) of an RGB frame. A chroma sample lies between four pixels, which one bilinear tap averages.
vec2 ChromaOf(vec4 pixel) {
    return RgbToYuv(pixel.rgb).yz;
}
