#version 100
// A 2D or an EXTERNAL texture as RGBA or, with TO_YUV, as Y, U, V and an opaque alpha.
#ifdef EXTERNAL
#extension GL_OES_EGL_image_external : require
uniform highp samplerExternalOES u_Texture;
#else
uniform highp sampler2D u_Texture;
#endif
precision highp float;
#include "yuv.glsl"

varying vec2 v_TexCoord;

void main() {
    vec4 color = texture2D(u_Texture, v_TexCoord);
#ifdef TO_YUV
    color = vec4(RgbToYuv(color.rgb), 1.0);
#endif
    gl_FragColor = color;
}
