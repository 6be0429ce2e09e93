/*
 * Gives a texture the storage of a graphic buffer, so that a download is a CPU lock of that buffer
 * followed by a Repack into the image. Init allocates the buffer, wraps it in an EGL image and
 * puts that behind the source texture, so it has to run before a lock or a draw. Lock keeps the
 * address in locked_ until Unlock, and Read uses the same pair.
 */
#include "gl/download/graphic_buffer_downloader.h"

#include <cstring>

#include "common/log.h"
#include "gl/download/repack.h"
#include "gl/errors.h"

namespace zel::gl {
namespace {

uint32_t CpuUsage(uint32_t usage) {
    return ((usage & kDownloaderRead) != 0 ? platform::kUsageCpuRead : 0) |
           ((usage & kDownloaderWrite) != 0 ? platform::kUsageCpuWrite : 0);
}

uint32_t BufferUsage(uint32_t usage) {
    // Only exactly 0x3 or exactly 0x30 is one-way. 0x33 asks for both directions, and so does a
    // partial mask such as 0x1.
    const bool oneWay = usage == kDownloaderRead || usage == kDownloaderWrite;
    return platform::kUsageTexture | platform::kUsageRenderTarget |
           CpuUsage(oneWay ? usage : kDownloaderRead | kDownloaderWrite);
}

}  // namespace

ZelStatus GraphicBufferDownloader::Init() {
    const Size size = source_.size;
    const auto format =
        source_.textureFormat() == GL_RGB ? platform::PixelFormat::kRgb888 : platform::PixelFormat::kRgba8888;
    if (const int error = buffer_.Allocate(size.width, size.height, format, BufferUsage(source_.usage)); error != 0) {
        ZEL_LOGE("td.gb: no system resources (2,%s)!", std::strerror(-error));
        return ZEL_FAIL;
    }
    ZEL_LOGV("td.gb: size: %dx%d, stride:%d", size.width, size.height, buffer_.stride() * 4);
    ZEL_TRY_ASSIGN(image_, EglImage::Create(buffer_, name_));

    // Clears errors left by earlier calls, which would otherwise count against the binding below.
    LogDownloaderErrors("zel.td.sfbo.init");
    glBindTexture(GL_TEXTURE_2D, source_.texture);
    image_.BackBoundTexture(GL_TEXTURE_2D);
    // Kept rather than returned at once, so that the texture is unbound on failure too.
    const bool backed = LogDownloaderErrors("zel.td.sfbo1") == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, 0);
    return LogDownloaderErrors("zel.td.sfbo2") == GL_NO_ERROR && backed ? ZEL_OK : ZEL_FAIL;
}

uint8_t* GraphicBufferDownloader::Lock(uint32_t usage) {
    // Locks are not counted: a repeated call gets the first address whatever its `usage`, and one
    // Unlock ends them all.
    if (locked_ != nullptr) return locked_;
    if (const int error = buffer_.Lock(CpuUsage(usage), &locked_); error != 0) {
        ZEL_LOGE("td.gb: lock error: %s\n", std::strerror(-error));
    }
    return locked_;
}

void GraphicBufferDownloader::Unlock() {
    buffer_.Unlock();
    locked_ = nullptr;
}

ZelStatus GraphicBufferDownloader::Read(int plane, const ZelImage& image) {
    const uint8_t* bytes = Lock(kDownloaderRead);
    if (bytes == nullptr) {
        ZEL_LOGE("zel.td: error locking frame for read!");
        return ZEL_FAIL;
    }
    Repack(source_, {bytes, buffer_.rowBytes(), buffer_.pixelBytes()}, plane, image);
    Unlock();
    return ZEL_OK;
}

}  // namespace zel::gl
