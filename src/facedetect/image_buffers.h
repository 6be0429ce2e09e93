// The detector's full-size images. They come from the caller's allocator and last while the image size stays the same.
#pragma once

#include <cstdint>
#include <optional>

#include "common/plane.h"
#include "facedetect/image/frame_statistics.h"
#include "facedetect/image/working_image.h"

namespace zel::facedetect {

// An image in the working layout that shows either its own pixels or, during one call, the caller's.
class ImageBuffer {
public:
    // Both sides are rounded down to even.
    static Result<ImageBuffer> Create(Allocator& allocator, Size size);

    bool empty() const { return block_.empty(); }
    Rect bounds() const { return Rect::Of(size_); }
    ConstWorkingImage view() const { return borrowed_ ? *borrowed_ : own(); }
    WorkingImage own() const { return WorkingImage::Contiguous(block_.data(), size_); }

    // `image` is at least as large as the buffer.
    void Borrow(ConstWorkingImage image);
    void CopyBorrowedPixels();
    void ForgetBorrowedPixels() { borrowed_.reset(); }

private:
    Buffer<uint8_t> block_;
    Size size_;
    std::optional<ConstWorkingImage> borrowed_;
};

// One frame at working resolution and what is known about its colours.
struct FrameSet {
    ImageBuffer workImage;
    OwnedPlane<uint8_t> halfImage;  // The skin map.
    Rect searchRectB;               // The part of the image that it covers.
    FdFrameStats frameStats;
};

struct ImageBuffers {
    FrameSet current;
    FrameSet kept;          // In video, the frame that the later frames of a scan cycle go on searching.
    ImageBuffer fullImage;  // At the caller's resolution, unless that is the working one.
    OwnedPlane<uint32_t> integral;
    OwnedPlane<uint32_t> integralSq;
    OwnedPlane<uint32_t> halfIntegral;
    Rect sliceRect;  // What the integral images cover once all slices of the cycle are built.

    bool empty() const { return current.workImage.empty(); }
    // The image in which the eyes are located.
    Plane<const uint8_t> finestLuma() const { return (fullImage.empty() ? current.workImage : fullImage).view().luma; }

    // Both keep the frame statistics. A failure leaves no buffers.
    ZelStatus Allocate(Allocator& allocator, Size imageSize, int shift, bool video);
    void FdFreeBuffers();

    void ForgetBorrowedPixels();
};

// The most that Allocate asks for, over all modes.
uint64_t ImageBufferBytes(Size imageSize);

}  // namespace zel::facedetect
