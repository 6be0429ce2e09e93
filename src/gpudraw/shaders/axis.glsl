// The axis of a one-dimensional filter: the height with VERTICAL, else the width.

uniform sampler2D uSource;
uniform int uSourceLength;  // texels along the axis
in vec2 vCoord1;

// From one tap to the next: a source texel or, when the filter also reduces, a target pixel.
vec2 TapStep() {
    float texel = 1.0 / float(uSourceLength);
#ifdef VERTICAL
    return vec2(0.0, max(texel, abs(dFdy(vCoord1.y))));
#else
    return vec2(max(texel, abs(dFdx(vCoord1.x))), 0.0);
#endif
}
