// The planes of a caller's frame, worked out from the public description of each format alone, so that a test or a
// fuzzer can give the engine exactly the memory that a frame needs and no byte more.
#pragma once

#include <cstdint>
#include <span>

#include "zel/zel.h"

namespace zel::test {

struct PlaneShape {
    int32_t rowBytes = 0;
    int32_t rows = 0;
};

struct FrameLayout {
    int planeCount = 0;  // 0 for a format that the library does not know
    PlaneShape planes[3];
};

inline constexpr ZelImageFormat kAllFormats[] = {ZEL_IMG_444_PACKED, ZEL_IMG_444_PACKED4, ZEL_IMG_444_PACKED4_ALT,
                                                 ZEL_IMG_444_PLANAR, ZEL_IMG_YUYV,        ZEL_IMG_UYVY,
                                                 ZEL_IMG_YUYV_ALT,   ZEL_IMG_422_PLANAR,  ZEL_IMG_NV12,
                                                 ZEL_IMG_NV21,       ZEL_IMG_I420,        ZEL_IMG_YV12,
                                                 ZEL_IMG_GRAY,       ZEL_IMG_RGB,         ZEL_IMG_RGBA};

// The sides must suit the format (even where its chroma is halved).
constexpr FrameLayout LayoutOfFrame(ZelImageFormat format, int32_t width, int32_t height) {
    const int32_t halfWidth = width / 2;
    const int32_t halfHeight = height / 2;
    switch (format) {
        case ZEL_IMG_444_PACKED:
        case ZEL_IMG_RGB:
            return {1, {{3 * width, height}}};
        case ZEL_IMG_444_PACKED4:
        case ZEL_IMG_444_PACKED4_ALT:
        case ZEL_IMG_RGBA:
            return {1, {{4 * width, height}}};
        case ZEL_IMG_444_PLANAR:
            return {3, {{width, height}, {width, height}, {width, height}}};
        case ZEL_IMG_YUYV:
        case ZEL_IMG_UYVY:
        case ZEL_IMG_YUYV_ALT:
            return {1, {{2 * width, height}}};
        case ZEL_IMG_422_PLANAR:
            return {3, {{width, height}, {halfWidth, height}, {halfWidth, height}}};
        case ZEL_IMG_NV12:
        case ZEL_IMG_NV21:
            return {2, {{width, height}, {2 * halfWidth, halfHeight}}};
        case ZEL_IMG_I420:
        case ZEL_IMG_YV12:
            return {3, {{width, height}, {halfWidth, halfHeight}, {halfWidth, halfHeight}}};
        case ZEL_IMG_GRAY:
            return {1, {{width, height}}};
        default:
            return {};
    }
}

// Whether the format halves the width, or the height, of its chroma.
constexpr bool HalvesWidth(ZelImageFormat format) {
    return format >> 28 == 2 || format >> 28 == 3;
}
constexpr bool HalvesHeight(ZelImageFormat format) {
    return format >> 28 == 3;
}

}  // namespace zel::test
