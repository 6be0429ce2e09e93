// A camera frame that owns its pixels, made from and turned back into a picture.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "photo/picture.h"
#include "zel/zel.h"

namespace photo {

// Full-range BT.601, in NV12, NV21, I420, YV12, packed 4:4:4 or grey. A copy has pixels of its own.
class Frame {
public:
    static constexpr uint8_t kPaddingByte = 0xA5;

    // `padding` bytes follow each row, as they do in a camera's buffers. The sides of a 4:2:0 frame are even.
    Frame(int width, int height, ZelImageFormat format = ZEL_IMG_NV21, int padding = 0);

    // For 4:2:0, an odd last column or row of the picture is dropped.
    explicit Frame(const Picture& picture, ZelImageFormat format = ZEL_IMG_NV21, int padding = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    ZelImageFormat format() const { return format_; }

    // The library takes one kind of descriptor for reading and for writing, so this is one for both.
    ZelImage image() const;

    // The components at a pixel; for 4:2:0, four pixels share their U and V.
    uint8_t& Y(int x, int y) { return bytes_[components_[0].IndexOf(x, y)]; }
    uint8_t& U(int x, int y) { return bytes_[components_[1].IndexOf(x, y)]; }
    uint8_t& V(int x, int y) { return bytes_[components_[2].IndexOf(x, y)]; }
    uint8_t Y(int x, int y) const { return bytes_[components_[0].IndexOf(x, y)]; }
    uint8_t U(int x, int y) const { return bytes_[components_[1].IndexOf(x, y)]; }
    uint8_t V(int x, int y) const { return bytes_[components_[2].IndexOf(x, y)]; }

    // Every plane, back to back, with its padding.
    std::vector<uint8_t>& bytes() { return bytes_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    Picture ToPicture() const;

    friend bool operator==(const Frame& a, const Frame& b) { return a.bytes_ == b.bytes_; }

private:
    struct Samples {
        size_t offset = 0;
        int stride = 0;
        int step = 1;
        int shift = 0;  // 1 at half resolution.

        size_t IndexOf(int x, int y) const {
            return offset + static_cast<size_t>(y >> shift) * stride + (x >> shift) * step;
        }
    };

    Samples AddPlane(int rowBytes, int rows, int padding);

    int width_;
    int height_;
    ZelImageFormat format_;
    std::vector<Samples> planes_;
    std::array<Samples, 3> components_;  // Y, U, V.
    std::vector<uint8_t> bytes_;
};

}  // namespace photo
