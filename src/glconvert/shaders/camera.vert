#version 100
uniform mat4 u_MVPMatrix;
uniform mat4 u_SurfTexTransfMtx;
attribute vec4 a_Position;
attribute vec4 a_TexCoord;
varying vec2 v_TexCoord;

void main() {
    gl_Position = u_MVPMatrix * a_Position;
    v_TexCoord = (u_SurfTexTransfMtx * a_TexCoord).xy;
}
