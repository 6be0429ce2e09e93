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

// The texel under a coordinate, at half the price of a filtered one. Beyond the edges the outermost repeat.
vec4 TexelAt(sampler2D source, vec2 coord) {
    vec2 size = vec2(textureSize(source, 0));
    return texelFetch(source, ivec2(clamp(coord * size, vec2(0.0), size - 1.0)), 0);
}

// For frames that are read at their own size. Not every driver tells that of an external texture.
#ifdef EXTERNAL
#define PixelAt texture
#else
#define PixelAt TexelAt
#endif
