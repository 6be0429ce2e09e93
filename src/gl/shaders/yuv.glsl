// Full-range BT.601. Every component lies in 0..1; neutral chroma is the byte 128.

const highp float kNeutralChroma = 128.0 / 255.0;
const highp vec3 kLumaWeights = vec3(0.299, 0.587, 0.114);

highp float Luma(highp vec3 rgb) {
    return dot(rgb, kLumaWeights);
}

// Returns (Y, U, V).
highp vec3 RgbToYuv(highp vec3 rgb) {
    highp float luma = Luma(rgb);
    return vec3(luma, (rgb.br - luma) / vec2(1.772, 1.402) + kNeutralChroma);
}

// Not clamped: some YUV triples lie outside the RGB cube.
highp vec3 YuvToRgb(highp vec3 yuv) {
    highp vec2 chroma = yuv.yz - kNeutralChroma;
    return yuv.x + vec3(1.402 * chroma.y, -0.344136 * chroma.x - 0.714136 * chroma.y, 1.772 * chroma.x);
}
