/*
 * Holds the textures that frames are packed into and read back from. In video, SwapSets turns from
 * the set just drawn to the one drawn a call earlier, and Download then reads that older frame.
 */
#include "gpudraw/output_sets.h"

#include "common/log.h"

namespace zel::gpudraw {
namespace {

constexpr int kBytesPerTexel = 4;

}  // namespace

ZelStatus OutputSets::Create(Allocator& allocator, DrawMode mode, Size outputSize, ZelImageFormat format) {
    const bool packed = format == ZEL_IMG_444_PACKED;
    Size size = PaddedSize(outputSize);
    // Four bytes share a texel: a width of 1918 is padded to 1920 and becomes 480 texels.
    if (!packed) size.width /= kBytesPerTexel;
    ZEL_LOGI("creating output tex: w:%d, h:%d", size.width, size.height);

    const gl::DownloaderKind kind = gl::DownloaderKindOf(mode.flags);
    for (Set& set : std::span(sets_).first(mode.still() ? 1 : 2)) {
        ZEL_TRY_ASSIGN(set.first, gl::SharedTexture::Create(allocator, kind, size, format));
        if (packed) continue;
        ZEL_TRY_ASSIGN(set.chroma, gl::SharedTexture::Create(allocator, kind, {size.width, size.height / 2}, format));
    }
    return ZEL_OK;
}

bool OutputSets::SwapSets(const gl::FenceApi& fences) {
    // The fence must go in before the index turns, or it would guard the wrong set. With 1 -
    // current_, the index alternates between 0 and 1.
    sets_[current_].fence = gl::Fence::Insert(fences);
    current_ = 1 - current_;
    return sets_[current_].fence.Wait();
}

void OutputSets::DropPendingFrame() {
    gl::Fence& fence = sets_[1 - current_].fence;
    if (!fence) return;
    fence.Reset();
    ZEL_LOGV("old frame fence destroyed");
}

ZelStatus OutputSets::Download(const ZelImage& image) {
    Set& set = sets_[current_];
    ZEL_TRY(set.first.Download(0, image));
    // Packed frames have no chroma texture, so plane 0 is all there is.
    return set.chroma ? set.chroma.Download(1, image) : ZEL_OK;
}

ZelDrawTexture OutputSets::TargetOf(const gl::SharedTexture& texture) {
    return {.size = texture.size(), .name = texture.name(), .framebuffer = texture.framebuffer(), .reattach = true};
}

}  // namespace zel::gpudraw
