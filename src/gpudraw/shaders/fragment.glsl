// Begins every fragment shader. With EXTERNAL, frames come as a camera's external texture.

#ifdef EXTERNAL
#extension GL_OES_EGL_image_external_essl3 : require
#define FrameSampler samplerExternalOES
#else
#define FrameSampler sampler2D
#endif

// 16 bits address no pixel of a large frame, and hold no variance.
precision highp float;
precision highp int;
precision highp FrameSampler;
precision highp sampler2D;

out vec4 fragColor;
