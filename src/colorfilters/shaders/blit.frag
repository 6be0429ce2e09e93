#version 300 es
precision highp float;

uniform highp sampler2D u_Texture;
in vec2 v_TexCoord;
out vec4 o_Color;

void main() {
    o_Color = texture(u_Texture, v_TexCoord);
}
