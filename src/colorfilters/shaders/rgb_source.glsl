// What the shaders share that pack a block of RGB pixels into each output texel.
precision highp float;
precision highp int;
#include "yuv.glsl"

uniform highp sampler2D u_Texture;
uniform float TEXTURE_WIDTH;  // Of the source.
uniform float TEXTURE_HEIGHT;
in vec2 v_TexCoord;
out vec4 o_Color;

// The first pixel of this texel's block.
ivec2 BlockOrigin(ivec2 blockSize) {
    return ivec2(v_TexCoord * vec2(TEXTURE_WIDTH, TEXTURE_HEIGHT) / vec2(blockSize)) * blockSize;
}

vec3 PixelAt(ivec2 origin, int x, int y) {
    return texelFetch(u_Texture, origin + ivec2(x, y), 0).rgb;
}
