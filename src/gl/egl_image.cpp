/*
 * Creates an EGL image from a graphic buffer and destroys it together with the object that owns
 * it. Create stores the display and the entry points in the EglImage, and later calls use those
 * stored values. Moves are swaps, so an image has one owner at a time.
 */
#include "gl/egl_image.h"

#include <utility>

#include "common/log.h"

namespace zel::gl {

EglImage::~EglImage() {
    // An empty object stops at the first test and never reaches destroyImage_, which may be null.
    if (image_ == EGL_NO_IMAGE_KHR || destroyImage_(display_, image_) == EGL_TRUE) return;
    ZEL_LOGE("%s - eglError: %d", "eglDestroyImageKHR", eglGetError());
}

// After a move assignment the source holds the target's former image and destroys it at the end of
// its own life.
void EglImage::Swap(EglImage& other) {
    std::swap(display_, other.display_);
    std::swap(image_, other.image_);
    std::swap(destroyImage_, other.destroyImage_);
    std::swap(targetTexture_, other.targetTexture_);
}

Result<EglImage> EglImage::Create(const platform::GraphicBuffer& buffer, const char* logPrefix) {
    const auto find = [logPrefix](const char* name, auto& function) {
        if (LookUpEntryPoint(name, function)) return ZEL_OK;
        ZEL_LOGE("%s: Failed to find %s\n", logPrefix, name);
        return ZEL_FAIL;
    };
    EglImage image;
    PFNEGLCREATEIMAGEKHRPROC createImage = nullptr;
    // All three are looked up before the image is made, so that an image that exists can also be
    // destroyed.
    ZEL_TRY(find("eglCreateImageKHR", createImage));
    ZEL_TRY(find("eglDestroyImageKHR", image.destroyImage_));
    ZEL_TRY(find("glEGLImageTargetTexture2DOES", image.targetTexture_));

    constexpr EGLint kAttributes[] = {EGL_IMAGE_PRESERVED_KHR, EGL_TRUE, EGL_NONE};
    const platform::NativeBuffer native = buffer.nativeBuffer();
    image.display_ = eglGetCurrentDisplay();
    image.image_ = createImage(image.display_, native.context, native.target, native.buffer, kAttributes);
    if (image.image_ == EGL_NO_IMAGE_KHR) {
        ZEL_LOGE("%s: eglCreateImage() failed\n", logPrefix);
        return ZEL_FAIL;
    }
    return image;
}

}  // namespace zel::gl
