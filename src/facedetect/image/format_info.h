// What the detector knows about the eighteen layouts that it takes in.
#pragma once

#include <cstdint>

#include "facedetect/facedetect.h"

namespace zel::facedetect {

inline constexpr uint32_t kFormatIdMask = 0x3f;  // the bits of FdImage::format that hold the id
inline constexpr uint32_t kLastFormatId = FD_FMT_NV21;

// One word that describes a layout. Bits 0-5: the id; 6-10: bits per pixel less one; 11-12: components less one;
// 13-18: whether each plane is subsampled across and down; 19-20: planes less one.
class FormatInfo {
public:
    constexpr explicit FormatInfo(uint32_t word) : word_(word) {}

    constexpr uint32_t id() const { return word_ & kFormatIdMask; }
    constexpr int bitsPerPixel() const { return Field(6, 5) + 1; }
    constexpr int planeCount() const { return Field(19, 2) + 1; }

private:
    constexpr int Field(int firstBit, int bits) const {
        return static_cast<int>((word_ >> firstBit) & ((1u << bits) - 1));
    }

    uint32_t word_;
};

// `id` is at most kLastFormatId.
constexpr FormatInfo FdFormatInfo(uint32_t id) {
    constexpr uint32_t kWords[kLastFormatId + 1] = {
        0x0,     0x1c1,    0x15c2,  0x15c3, 0x1fc4, 0x15c5, 0x293c6, 0x293c7, 0x293c8, 0x1293c9,
        0xa93ca, 0x1792cb, 0xf92cc, 0x1fcd, 0x13ce, 0x13cf, 0x13d0,  0x13d1,  0xf92d2,
    };
    return FormatInfo(kWords[id]);
}

}  // namespace zel::facedetect
