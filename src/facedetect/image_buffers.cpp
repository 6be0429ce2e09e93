#include "facedetect/image_buffers.h"

namespace zel::facedetect {
namespace {

Size EvenSize(Size size) {
    return {size.width & ~1, size.height & ~1};
}

Size Reduced(Size size, int shift) {
    return {size.width >> shift, size.height >> shift};
}

// Everything starts out cleared: a frame that is taken in only around its faces leaves the rest as it was.
ZelStatus AllocateFrameSet(Allocator& allocator, Size workSize, FrameSet& frame) {
    ZEL_TRY_ASSIGN(frame.workImage, ImageBuffer::Create(allocator, workSize));
    ZEL_TRY_ASSIGN(frame.halfImage, OwnedPlane<uint8_t>::CreateZeroed(allocator, Reduced(workSize, 1)));
    return ZEL_OK;
}

ZelStatus AllocateAll(Allocator& allocator, Size imageSize, int shift, bool video, ImageBuffers& buffers) {
    const Size workSize = EvenSize(Reduced(imageSize, shift));
    ZEL_TRY(AllocateFrameSet(allocator, workSize, buffers.current));
    if (video) ZEL_TRY(AllocateFrameSet(allocator, workSize, buffers.kept));
    if (shift > 0) {
        ZEL_TRY_ASSIGN(buffers.fullImage, ImageBuffer::Create(allocator, imageSize));
    }
    ZEL_TRY_ASSIGN(buffers.integral, OwnedPlane<uint32_t>::CreateZeroed(allocator, workSize));
    ZEL_TRY_ASSIGN(buffers.integralSq, OwnedPlane<uint32_t>::CreateZeroed(allocator, workSize));
    ZEL_TRY_ASSIGN(buffers.halfIntegral, OwnedPlane<uint32_t>::CreateZeroed(allocator, Reduced(workSize, 1)));
    return ZEL_OK;
}

}  // namespace

Result<ImageBuffer> ImageBuffer::Create(Allocator& allocator, Size size) {
    ImageBuffer buffer;
    buffer.size_ = EvenSize(size);
    ZEL_TRY_ASSIGN(buffer.block_, Buffer<uint8_t>::CreateZeroed(allocator, buffer.size_.area() * 3 / 2));
    return buffer;
}

void ImageBuffer::Borrow(ConstWorkingImage image) {
    borrowed_ = {image.luma.Crop(bounds()), image.pairs.Crop(own().pairs.bounds())};
}

void ImageBuffer::CopyBorrowedPixels() {
    if (!borrowed_) return;
    CopyPlane(borrowed_->luma, own().luma);
    CopyPlane(borrowed_->pairs, own().pairs);
    borrowed_.reset();
}

ZelStatus ImageBuffers::Allocate(Allocator& allocator, Size imageSize, int shift, bool video) {
    const ZelStatus status = AllocateAll(allocator, imageSize, shift, video, *this);
    if (status != ZEL_OK) FdFreeBuffers();
    return status;
}

void ImageBuffers::FdFreeBuffers() {
    *this = {.current = {.frameStats = current.frameStats}, .kept = {.frameStats = kept.frameStats}};
}

void ImageBuffers::ForgetBorrowedPixels() {
    for (ImageBuffer* image : {&current.workImage, &kept.workImage, &fullImage}) image->ForgetBorrowedPixels();
}

uint64_t ImageBufferBytes(Size imageSize) {
    // Video at full resolution needs the most. For each 2 x 2 block: two frames of six bytes and a skin class each,
    // eight entries of the integral images and one of the skin integral.
    constexpr uint64_t kBytesPerBlock = 2 * (6 + 1) + (8 + 1) * sizeof(uint32_t);
    return imageSize.empty() ? 0 : static_cast<uint64_t>(Reduced(imageSize, 1).area()) * kBytesPerBlock;
}

}  // namespace zel::facedetect
