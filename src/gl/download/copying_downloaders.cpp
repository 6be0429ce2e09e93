/*
 * Copies a texture into CPU memory by attaching it to a framebuffer and reading RGBA pixels from
 * there. ReadAs does the framebuffer and error handling around ReadBound, which each subclass
 * supplies with its own route for the pixels. Lock uses the same path to fill a private copy of
 * the texels, and Unlock uploads that copy after a write lock. Init of the chosen subclass comes
 * before the first read.
 */
#include "gl/download/copying_downloaders.h"

#include "common/log.h"
#include "gl/errors.h"
#include "gl/texture.h"

namespace zel::gl {
namespace {

// Usage is a bit mask with the read bits in the low four and the write bits in the next four: 0x33
// asks for both.
constexpr uint32_t kAnyRead = 0x0F;
constexpr uint32_t kAnyWrite = 0xF0;
constexpr int kRgbaBytes = 4;

}  // namespace

// The layout says how to interpret the texels and may differ from source_, as it can for a lock.
ZelStatus CopyingDownloader::ReadAs(const DownloadSource& layout, int plane, const ZelImage& image) {
    // So that only an error of the read itself fails it.
    LogDownloaderErrors(name_);

    ZelStatus status = ZEL_FAIL;
    if (const GLenum state = AttachTexture(framebuffer(), source_.texture); state != GL_FRAMEBUFFER_COMPLETE) {
        ZEL_LOGE("%s: Framebuffer not complete! :%d; texID:%d", name_, static_cast<int>(state),
                 static_cast<int>(source_.texture));
    } else {
        status = ReadBound(layout, plane, image);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // ReadBound may return ZEL_OK without asking GL for errors, so a failed glReadPixels is caught
    // here.
    if (LogDownloaderErrors(name_) != GL_NO_ERROR) status = ZEL_FAIL;
    if (status == ZEL_FAIL) ZEL_LOGE("%s: error locking frame for read!", name_);
    return status;
}

// Rows are packed without gaps, matching stride(), which is the plain width: 640 texels of 4 bytes
// make 2560.
int CopyingDownloader::LockRowBytes() const {
    return source_.size.width * TexelBytes(source_.textureFormat());
}

uint8_t* CopyingDownloader::Lock(uint32_t usage) {
    // Refuses an empty request and any bit that the source was not created with.
    if (usage == 0 || (usage & ~source_.usage) != 0) return nullptr;
    // A write-only lock does not read the texture. It sees zeros in a new buffer, or what was last
    // written if the previous lock was write-only too.
    if (lockBuffer_.empty()) {
        const size_t bytes = static_cast<size_t>(LockRowBytes()) * static_cast<size_t>(source_.size.height);
        Result<Buffer<uint8_t>> buffer = Buffer<uint8_t>::CreateZeroed(allocator_, bytes);
        if (!buffer.ok()) {
            ZEL_LOGE("%s: error creating buffer image", name_);
            return nullptr;
        }
        lockBuffer_ = std::move(*buffer);
    }
    if ((usage & kAnyRead) != 0) {
        // One pixel for each texel, whatever the texels mean.
        DownloadSource layout = source_;
        if (layout.textureFormat() == GL_RGBA) layout.format = ZEL_IMG_RGBA;
        ZelImage texels = {layout.format, layout.size.width, layout.size.height, {}};
        texels.planes[0] = {LockRowBytes(), lockBuffer_.data()};
        if (ReadAs(layout, 0, texels) != ZEL_OK) {
            ZEL_LOGE("%s: error downloading to buffer image", name_);
            // Dropped so that a later lock starts from a new buffer and not from a partial read.
            lockBuffer_ = {};
            return nullptr;
        }
    }
    lockUsage_ = usage;
    return lockBuffer_.data();
}

void CopyingDownloader::Unlock() {
    if ((lockUsage_ & kAnyWrite) != 0 && !lockBuffer_.empty()) {
        glBindTexture(GL_TEXTURE_2D, source_.texture);
        // The whole image is uploaded, including texels the caller left alone. This has to happen
        // before the buffer is released below.
        UploadPixels(Rect::Of(source_.size), source_.textureFormat(), lockBuffer_.data(), LockRowBytes());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // A read lock's copy would be out of date next time, so it goes; a write-only lock's buffer is
    // kept for reuse.
    if ((lockUsage_ & kAnyRead) != 0) lockBuffer_ = {};
    lockUsage_ = 0;
}

ZelStatus PackBufferDownloader::Init() {
    packBuffer_ = BufferObject::Generate();
    const ScopedPixelStore store(ScopedPixelStore::kPack);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, packBuffer_.name());
    // Sized once for the full RGBA image, 640 x 480 x 4 = 1228800 bytes, and reused by every
    // ReadBound.
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(RgbaBytes()), nullptr, GL_DYNAMIC_READ);
    return LogDownloaderErrors("td.pbo.init") == GL_NO_ERROR ? ZEL_OK : ZEL_FAIL;
}

ZelStatus PackBufferDownloader::ReadBound(const DownloadSource& layout, int plane, const ZelImage& image) {
    const ScopedPixelStore store(ScopedPixelStore::kPack);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, packBuffer_.name());
    // With a pack buffer bound, the null pointer is an offset of 0 into that buffer.
    glReadPixels(0, 0, source_.size.width, source_.size.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const void* mapping =
        glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(RgbaBytes()), GL_MAP_READ_BIT);
    if (mapping == nullptr) return ZEL_FAIL;
    Repack(layout, {static_cast<const uint8_t*>(mapping), RgbaRowBytes(), kRgbaBytes}, plane, image);
    // GL_FALSE means the buffer's contents were lost while mapped, so the pixels just repacked
    // cannot be relied on.
    return glUnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE ? ZEL_OK : ZEL_FAIL;
}

ZelStatus ReadPixelsDownloader::Init() {
    // This format gets its staging memory up front, so a lack of memory shows at Init. The others
    // allocate at the first read that needs it.
    return source_.format == ZEL_IMG_444_PACKED4 ? EnsureStaging() : ZEL_OK;
}

ZelStatus ReadPixelsDownloader::EnsureStaging() {
    if (staging_.empty()) {
        ZEL_TRY_ASSIGN(staging_, Buffer<uint8_t>::Create(allocator_, RgbaBytes()));
    }
    return ZEL_OK;
}

ZelStatus ReadPixelsDownloader::ReadBound(const DownloadSource& layout, int plane, const ZelImage& image) {
    // Each RGBA pixel fills 4 bytes of a row, so a 640-byte row is read as 160 pixels. A 642-byte
    // row does not divide evenly and goes through staging.
    if (const auto rows = AsPlainRows(layout, plane, image); rows && rows->rowBytes % kRgbaBytes == 0) {
        ReadPixels({0, 0, rows->rowBytes / kRgbaBytes, rows->rows}, rows->pixels, rows->stride);
        return ZEL_OK;
    }
    ZEL_TRY(EnsureStaging());
    ReadPixels(Rect::Of(source_.size), staging_.data(), static_cast<int>(RgbaRowBytes()));
    Repack(layout, {staging_.data(), RgbaRowBytes(), kRgbaBytes}, plane, image);
    return ZEL_OK;
}

}  // namespace zel::gl
