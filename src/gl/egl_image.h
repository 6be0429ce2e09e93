// The EGL image through which a texture shares the storage of a graphic buffer.
#pragma once

#include "common/status.h"
#include "gl/gles.h"
#include "platform/graphic_buffer.h"

namespace zel::gl {

// Destroy it before its buffer.
class EglImage {
public:
    EglImage() = default;
    EglImage(EglImage&& other) noexcept { Swap(other); }
    EglImage& operator=(EglImage&& other) noexcept {
        Swap(other);
        return *this;
    }
    ~EglImage();

    // On the current display. A failure (-1) is logged behind `logPrefix`.
    static Result<EglImage> Create(const platform::GraphicBuffer& buffer, const char* logPrefix);

    // Makes the buffer the storage of the texture bound to `target`, GL_TEXTURE_2D or GL_TEXTURE_EXTERNAL_OES.
    // GL errors stay pending.
    void BackBoundTexture(GLenum target) const { targetTexture_(target, image_); }

private:
    void Swap(EglImage& other);

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLImageKHR image_ = EGL_NO_IMAGE_KHR;
    PFNEGLDESTROYIMAGEKHRPROC destroyImage_ = nullptr;
    PFNGLEGLIMAGETARGETTEXTURE2DOESPROC targetTexture_ = nullptr;
};

}  // namespace zel::gl
