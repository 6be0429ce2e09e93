#version 300 es
uniform mat4 u_MVPMatrix;
in vec4 a_Position;
in vec2 a_Tex1Coord;
out vec2 v_PictureCoord;
#ifdef MASKED
in vec2 a_Tex2Coord;
out vec2 v_MaskCoord;
#endif

void main() {
    gl_Position = u_MVPMatrix * a_Position;
    v_PictureCoord = a_Tex1Coord;
#ifdef MASKED
    v_MaskCoord = a_Tex2Coord;
#endif
}
