/*
 * Makes and reads back the textures that the filter samples and draws into. A texture is borrowed,
 * owned with ordinary GL storage, or owned with a graphic buffer behind it; draws see just a name
 * and a size in each case. For a graphic buffer the order is fixed: allocate, fill under a lock,
 * then attach it to a texture through an EGL image. Reading back takes the lock again, or
 * glReadPixels where there is no buffer.
 */
#include "colorfilters/texture.h"

#include <cerrno>

#include "common/log.h"
#include "gl/errors.h"
#include "gl/texture.h"

namespace zel::colorfilters {
namespace {

ZelStatus CheckErrors(const char* operation) {
    return gl::GlErrorToStatus(
        gl::DrainErrors([=](GLenum error) { ZEL_LOGE("%s: failed with error=%u", operation, error); }));
}

// Calls access(rows) while the CPU has the buffer.
template <typename Access>
ZelStatus WithLocked(platform::GraphicBuffer& buffer, uint32_t usage, Size extent, Access access) {
    uint8_t* bytes = nullptr;
    if (buffer.Lock(usage, &bytes) != 0) return ZEL_FAIL;
    // The buffer's rows may be longer than the extent, so its own stride is used. The plane is
    // valid only inside access, as the buffer is unlocked right after.
    access(Plane<uint8_t>{bytes, extent.width, extent.height, static_cast<ptrdiff_t>(buffer.rowBytes())});
    buffer.Unlock();
    return ZEL_OK;
}

}  // namespace

// Nothing is put in owned_, so the lender must keep the texture alive for as long as this object
// is used.
CfTexture CfTexture::Borrow(GLuint name, Size size) {
    CfTexture texture;
    texture.name_ = name;
    texture.size_ = size;
    return texture;
}

Result<CfTexture> CfTexture::CreateTexture2D(Size size, GLenum format, Plane<const uint8_t> rows) {
    ZEL_TRY_ASSIGN(gl::Texture owned, gl::CreateTexture(size, format, GL_LINEAR));
    // The upload names no texture and relies on CreateTexture having left the new one bound.
    // Without rows the contents stay undefined until something is drawn.
    if (!rows.empty()) gl::UploadPixels(Rect::Of(size), format, rows.data, static_cast<int>(rows.stride));
    ZEL_TRY(CheckErrors("CreateTexture2D"));

    CfTexture texture = Borrow(owned.name(), size);
    texture.owned_ = std::move(owned);
    return texture;
}

Result<CfTexture> CfTexture::GbCreateTexture2D(Size size, Plane<const uint8_t> rows) {
    using namespace platform;
    CfTexture texture = Borrow(0, size);
    // A buffer without rows is one to draw into, so only then is render target usage asked for.
    const uint32_t usage = kUsageCpuRead | kUsageCpuWrite | kUsageTexture | (rows.empty() ? kUsageRenderTarget : 0);
    if (const int error = texture.buffer_.Allocate(size.width, size.height, PixelFormat::kRgba8888, usage);
        error != 0) {
        ZEL_LOGE("%s, %d: Error creating GraphicBuffer", "GbCreateTexture2D", error);
        return error == -ENOMEM ? ZEL_NO_SYSTEM_RESOURCES : ZEL_FAIL;
    }
    if (!rows.empty()) {
        ZEL_TRY(WithLocked(texture.buffer_, kUsageCpuWrite, rows.size(),
                           [&](Plane<uint8_t> locked) { CopyPlane(rows, locked); }));
    }
    ZEL_TRY(texture.AttachGraphicBuffer());
    return texture;
}

ZelStatus CfTexture::AttachGraphicBuffer() {
    ZEL_TRY_ASSIGN(image_, gl::EglImage::Create(buffer_, "GbCreateTexture2D"));
    // Nearest filtering, because the four bytes of a texel are separate samples of a plane and
    // blending neighbouring texels would mix them. The texture must stay bound until
    // BackBoundTexture below.
    owned_ = gl::GenerateTexture(GL_TEXTURE_2D, GL_NEAREST);
    ZEL_TRY(gl::GlErrorToStatus(gl::DrainErrors([](GLenum error) { ZEL_LOGE("Error creating texture - %u", error); })));
    name_ = owned_.name();
    hasBuffer_ = true;
    image_.BackBoundTexture(GL_TEXTURE_2D);
    return gl::GlErrorToStatus(
        gl::DrainErrors([](GLenum error) { ZEL_LOGE("GraphicBuffer error - %d", static_cast<int>(error)); }));
}

ZelStatus CfTexture::ReadTexture2DPixels(GLuint framebuffer, Plane<uint8_t> rows) {
    if (hasBuffer_) {
        // The CPU reads the buffer directly, so the GPU must have finished drawing into it first.
        glFinish();
        return WithLocked(buffer_, platform::kUsageCpuRead, rows.size(),
                          [&](Plane<const uint8_t> locked) { CopyPlane(locked, rows); });
    }
    gl::AttachTexture(framebuffer, name_);
    gl::ReadPixels(Rect::Of(size_), rows.data, static_cast<int>(rows.stride));
    return CheckErrors("ReadTexture2DPixels");
}

}  // namespace zel::colorfilters
