/*
 * Lays out a frame's planes in one byte buffer and converts between RGB and YUV. The first
 * constructor works out where each component's samples lie, and the conversions then use the same
 * accessors for every format. `planes_` keeps the order in memory, which `image()` hands out,
 * while `components_` is in the order Y, U, V.
 */
#include "photo/frame.h"

#include <algorithm>
#include <stdexcept>

namespace photo {
namespace {

// 1 if the format's chroma has half the resolution.
int ChromaShift(ZelImageFormat format) {
    return format != ZEL_IMG_444_PACKED && format != ZEL_IMG_GRAY;
}

// Rounds to nearest. The clamp comes before the cast, because a float beyond a byte's range has no
// defined conversion.
uint8_t ToByte(float value) {
    return static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

float Luma(Color color) {
    return 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
}

// These follow from the luma weights: 1.772 is 2 * (1 - 0.114) and 1.402 is 2 * (1 - 0.299).
constexpr float kBluePerU = 1.772f;
constexpr float kRedPerV = 1.402f;
constexpr float kGreenPerU = -0.344136f;
constexpr float kGreenPerV = -0.714136f;

}  // namespace

Frame::Frame(int width, int height, ZelImageFormat format, int padding)
    : width_(width), height_(height), format_(format) {
    auto& [luma, u, v] = components_;
    luma = AddPlane(format == ZEL_IMG_444_PACKED ? 3 * width : width, height, padding);
    if (format == ZEL_IMG_444_PACKED) {
        for (size_t i = 0; i < components_.size(); ++i) components_[i] = {i, planes_[0].stride, 3};
    } else if (format == ZEL_IMG_NV12 || format == ZEL_IMG_NV21) {
        // U and V share one plane of byte pairs, so both step by 2 and V starts one byte later.
        u = v = AddPlane(width, height / 2, padding);
        u.step = v.step = 2;
        ++v.offset;
    } else if (format == ZEL_IMG_I420 || format == ZEL_IMG_YV12) {
        u = AddPlane(width / 2, height / 2, padding);
        v = AddPlane(width / 2, height / 2, padding);
    } else if (format != ZEL_IMG_GRAY) {
        throw std::runtime_error("unsupported frame format");
    }
    u.shift = v.shift = ChromaShift(format);
    // In these formats V comes first in memory. Only the components trade places; `planes_` stays
    // as it was.
    if (format == ZEL_IMG_NV21 || format == ZEL_IMG_YV12) std::swap(u, v);
}

// Clearing the lowest bit makes the sides even where chroma is halved: 641 becomes 640. With a
// shift of 0 the mask keeps the size.
Frame::Frame(const Picture& picture, ZelImageFormat format, int padding)
    : Frame(picture.width & ~ChromaShift(format), picture.height & ~ChromaShift(format), format, padding) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) Y(x, y) = ToByte(Luma(picture.At(x, y)));
    }
    if (format == ZEL_IMG_GRAY) return;

    const int block = 1 << ChromaShift(format);
    const int blockPixels = block * block;
    for (int top = 0; top < height_; top += block) {
        for (int left = 0; left < width_; left += block) {
            float blueExcess = 0;
            float redExcess = 0;
            for (int i = 0; i < blockPixels; ++i) {
                // In a block of two by two, i from 0 to 3 visits (0, 0), (1, 0), (0, 1) and (1,
                // 1).
                const Color color = picture.At(left + i % 2, top + i / 2);
                blueExcess += color.b - Luma(color);
                redExcess += color.r - Luma(color);
            }
            // The block's mean excess, scaled: pure blue has 255 - 29.07 = 225.93, which over
            // 1.772 is 127.5, and 128 more is clamped to 255.
            U(left, top) = ToByte(128 + blueExcess / (kBluePerU * blockPixels));
            V(left, top) = ToByte(128 + redExcess / (kRedPerV * blockPixels));
        }
    }
}

Frame::Samples Frame::AddPlane(int rowBytes, int rows, int padding) {
    // The plane starts where the buffer ends now, so this precedes the resize. It is kept as an
    // offset because growing may move the bytes.
    planes_.push_back({bytes_.size(), rowBytes + padding});
    bytes_.resize(bytes_.size() + static_cast<size_t>(rowBytes + padding) * rows, kPaddingByte);
    return planes_.back();
}

ZelImage Frame::image() const {
    ZelImage image{format_, width_, height_};
    for (size_t i = 0; i < planes_.size(); ++i) {
        // The pointers lead into this frame's buffer, so they hold only while the frame lives and
        // its bytes are not reallocated.
        image.planes[i] = {planes_[i].stride, const_cast<uint8_t*>(bytes_.data()) + planes_[i].offset};
    }
    return image;
}

Picture Frame::ToPicture() const {
    Picture picture(width_, height_);
    // A grey frame's U and V descriptors keep their defaults and would read luma bytes, so zero
    // chroma is used.
    const bool gray = format_ == ZEL_IMG_GRAY;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const float luma = Y(x, y);
            const float u = gray ? 0 : U(x, y) - 128;
            const float v = gray ? 0 : V(x, y) - 128;
            picture.At(x, y) = {ToByte(luma + kRedPerV * v), ToByte(luma + kGreenPerU * u + kGreenPerV * v),
                                ToByte(luma + kBluePerU * u)};
        }
    }
    return picture;
}

}  // namespace photo
