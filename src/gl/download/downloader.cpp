/*
 * Creates a texture downloader of the requested kind and guards every download made through it.
 * Creation checks the texture's size, constructs the class for the kind and runs its Init, and the
 * caller receives the object only if Init succeeds. A download passes CheckDownload before it
 * reaches the subclass's Read, which counts on that check. SharedTexture makes its texture first,
 * because the downloader's source refers to it by GL name.
 */
#include "gl/downloader.h"

#include "common/log.h"
#include "gl/download/copying_downloaders.h"
#include "gl/download/graphic_buffer_downloader.h"
#include "gl/download/repack.h"
#include "gl/errors.h"
#include "gl/texture.h"

namespace zel::gl {
namespace {

// Keeps a texture's bytes within 31 bits.
constexpr int kMaxTextureSide = 16384;

// Construction and Init are separate steps because a constructor has no status to return. When
// Init fails, its status is returned while `downloader` still owns the object.
template <typename Kind, typename... Arguments>
Result<Owned<TexDownloader>> Make(Allocator& allocator, Arguments&... arguments) {
    Result<Owned<Kind>> downloader = New<Kind>(allocator, arguments...);
    if (!downloader.ok()) {
        ZEL_LOGE("tdapi.create not enough memory!");
        return downloader.status();
    }
    ZEL_TRY((*downloader)->Init());
    return Owned<TexDownloader>(std::move(*downloader));
}

Result<Owned<TexDownloader>> MakeOfKind(Allocator& allocator, DownloaderKind kind, const DownloadSource& source) {
    const Size size = source.size;
    // At the limit, 16384 x 16384 texels of 4 bytes make 2^30 bytes, which an int still holds.
    // Sides of 0 or less are refused too.
    if (size.width < 1 || size.height < 1 || size.width > kMaxTextureSide || size.height > kMaxTextureSide) {
        return ZEL_INVALID_ARG;
    }
    switch (kind) {
        case DownloaderKind::kGraphicBuffer:
            return Make<GraphicBufferDownloader>(allocator, source);
        case DownloaderKind::kPixelPackBuffer:
            // The first allocator is for the object itself, the second goes to its constructor.
            return Make<PackBufferDownloader>(allocator, allocator, source);
        case DownloaderKind::kReadPixels:
            return Make<ReadPixelsDownloader>(allocator, allocator, source);
        default:
            ZEL_LOGE("TexDownloader error: invalid downloader type: %d!", static_cast<int>(kind));
            return ZEL_FAIL;
    }
}

}  // namespace

ZelStatus TexDownloader::Download(int plane, const ZelImage* image) {
    // A null image and a refused one both return this value; only Read replaces it.
    ZelStatus status = ZEL_INVALID_ARG;
    if (image == nullptr) {
        ZEL_LOGE("%s.download: NULL output image!", name_);
    } else if (CheckDownload(formatLogName(), source_, plane, *image) == ZEL_OK) {
        status = Read(plane, *image);
    }
    ZEL_LOGV("TDdownload: tex_%d st_%d", plane, status);
    return status;
}

GLenum TexDownloader::LogDownloaderErrors(const char* label) {
    return DrainErrors(
        [label](GLenum error) { ZEL_LOGE("%s: OGL error %d %04X", label, static_cast<int>(error), error); });
}

Result<Owned<TexDownloader>> CreateTextureDownloader(Allocator& allocator, DownloaderKind kind,
                                                     const DownloadSource& source) {
    ZEL_LOGW("%s: tdType:%d", "CreateTextureDownloader", static_cast<int>(kind));
    Result<Owned<TexDownloader>> downloader = MakeOfKind(allocator, kind, source);
    // A refused size has logged no error so far, so this line is its only one.
    if (!downloader.ok()) ZEL_LOGE("tdapi.init failure");
    return downloader;
}

Result<SharedTexture> SharedTexture::Create(Allocator& allocator, DownloaderKind kind, Size size,
                                            ZelImageFormat format) {
    DownloadSource source = {.size = size, .format = format};
    Result<Texture> texture = CreateTexture(size, source.textureFormat(), GL_LINEAR);
    if (!texture.ok()) {
        ZEL_LOGE("ZEL GL: Error creating shared texture");
        return texture.status();
    }
    source.texture = texture->name();
    Result<Owned<TexDownloader>> downloader = CreateTextureDownloader(allocator, kind, source);
    if (!downloader.ok()) {
        ZEL_LOGE("ZEL GL: Error creating shared texture (td)!");
        return downloader.status();
    }
    ZEL_LOGI("ZEL GL: shared texture.create: type:%d, size:%dx%d", static_cast<int>(kind), size.width, size.height);

    SharedTexture shared;
    shared.size_ = size;
    // The GL name moves with the Texture, so the name in the downloader's source stays right. As
    // members, downloader_ is declared after texture_ and is therefore destroyed before it.
    shared.texture_ = std::move(*texture);
    shared.downloader_ = std::move(*downloader);
    return shared;
}

}  // namespace zel::gl
