/*
 * Lays a picture out in memory in a given format, each plane in a mapping of its own with an
 * inaccessible page on both sides. The constructor first marks all the open bytes, then FillRow
 * converts the colours and writes the pixels over the marks. An access that reaches a guard page
 * faults at once, while a stray write between the guards shows as a changed mark. MarksIntact and
 * Pixels rely on the Mapping records that the constructor leaves in planes_.
 */
#include "support/guarded_frame.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zel::test {
namespace {

struct Yuv {
    uint8_t y, u, v;
};

// Pure blue has a u of about 255.5, which can round to 256; without the clamp that would wrap to
// 0.
uint8_t ToByte(double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0l, 255l));
}

// Full-range BT.601.
Yuv ToYuv(photo::Color color) {
    // The three weights add up to 1, so any grey has itself as luma and 128 for both u and v.
    const double luma = 0.299 * color.r + 0.587 * color.g + 0.114 * color.b;
    return {ToByte(luma), ToByte(128 + (color.b - luma) / 1.772), ToByte(128 + (color.r - luma) / 1.402)};
}

// The bytes of one row of plane `index`, from picture row `y` (for a plane of half height, rows 2y and 2y + 1 share).
void FillRow(const photo::Picture& picture, ZelImageFormat format, int index, int row, uint8_t* bytes) {
    // Chroma comes from the upper row of each pair and is not averaged: row 3 of a half-height
    // plane reads picture row 6.
    const int y = HalvesHeight(format) && index > 0 ? 2 * row : row;
    const auto at = [&](int x) { return ToYuv(picture.At(x, y)); };
    const auto rgb = [&](int x) { return picture.At(x, y); };
    const int width = picture.width;
    switch (format) {
        case ZEL_IMG_444_PACKED:
            for (int x = 0; x < width; ++x) {
                const Yuv yuv = at(x);
                bytes[3 * x] = yuv.y;
                bytes[3 * x + 1] = yuv.u;
                bytes[3 * x + 2] = yuv.v;
            }
            return;
        case ZEL_IMG_444_PACKED4:
        case ZEL_IMG_444_PACKED4_ALT:
            for (int x = 0; x < width; ++x) {
                const Yuv yuv = at(x);
                const bool alt = format == ZEL_IMG_444_PACKED4_ALT;
                // The alternative order is v, u, y, 255, so y and v trade places and u keeps its
                // own.
                bytes[4 * x] = alt ? yuv.v : yuv.y;
                bytes[4 * x + 1] = yuv.u;
                bytes[4 * x + 2] = alt ? yuv.y : yuv.v;
                bytes[4 * x + 3] = 255;
            }
            return;
        case ZEL_IMG_RGB:
        case ZEL_IMG_RGBA: {
            const int step = format == ZEL_IMG_RGB ? 3 : 4;
            for (int x = 0; x < width; ++x) {
                bytes[step * x] = rgb(x).r;
                bytes[step * x + 1] = rgb(x).g;
                bytes[step * x + 2] = rgb(x).b;
                if (step == 4) bytes[step * x + 3] = 255;
            }
            return;
        }
        case ZEL_IMG_YUYV:
        case ZEL_IMG_YUYV_ALT:
        case ZEL_IMG_UYVY: {
            const bool lumaFirst = format != ZEL_IMG_UYVY;
            // Two pixels share four bytes, so the pair at x = 6 starts at byte 12. Both take the
            // left pixel's chroma. An odd width would read a pixel beyond the row.
            for (int x = 0; x < width; x += 2) {
                const Yuv left = at(x), right = at(x + 1);
                uint8_t* pair = bytes + 2 * x;
                pair[lumaFirst ? 0 : 1] = left.y;
                pair[lumaFirst ? 2 : 3] = right.y;
                pair[lumaFirst ? 1 : 0] = left.u;
                pair[lumaFirst ? 3 : 2] = left.v;
            }
            return;
        }
        default:
            break;
    }
    // Planar and semi-planar layouts.
    if (index == 0 || format == ZEL_IMG_444_PLANAR) {
        for (int x = 0; x < width; ++x) bytes[x] = index == 0 ? at(x).y : index == 1 ? at(x).u : at(x).v;
        return;
    }
    const int chromaWidth = width / 2;
    for (int x = 0; x < chromaWidth; ++x) {
        // As with the rows, the left pixel of each two gives the chroma.
        const Yuv yuv = at(2 * x);
        if (format == ZEL_IMG_NV12 || format == ZEL_IMG_NV21) {
            bytes[2 * x] = format == ZEL_IMG_NV12 ? yuv.u : yuv.v;
            bytes[2 * x + 1] = format == ZEL_IMG_NV12 ? yuv.v : yuv.u;
        } else {
            const bool firstIsU = format != ZEL_IMG_YV12;
            // For YV12 firstIsU is false, so plane 1 compares true with false and gets v, and
            // plane 2 compares false with false and gets u.
            bytes[x] = (index == 1) == firstIsU ? yuv.u : yuv.v;
        }
    }
}

}  // namespace

GuardedFrame::GuardedFrame(const photo::Picture& picture, ZelImageFormat format, int padding, Flush flush) {
    const FrameLayout layout = LayoutOfFrame(format, picture.width, picture.height);
    if (layout.planeCount == 0) throw std::invalid_argument("a format without a layout");
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    image_ = {format, picture.width, picture.height};
    for (int index = 0; index < layout.planeCount; ++index) {
        Mapping plane;
        plane.shape = layout.planes[index];
        plane.stride = plane.shape.rowBytes + padding;
        // The last row has no padding. Three rows of 5 bytes with a padding of 3 have a stride of
        // 8 and take 2 x 8 + 5 = 21 bytes.
        const size_t bytes = size_t(plane.stride) * (plane.shape.rows - 1) + plane.shape.rowBytes;
        // Protection works by whole pages, so the 21 bytes open one full page.
        plane.openBytes = (bytes + page - 1) / page * page;
        plane.bytes = plane.openBytes + 2 * page;
        void* mapped = mmap(nullptr, plane.bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::runtime_error("no memory for a frame");
        plane.base = static_cast<uint8_t*>(mapped);
        plane.open = plane.base + page;
        mprotect(plane.base, page, PROT_NONE);
        mprotect(plane.open + plane.openBytes, page, PROT_NONE);
        // Marks go in before the rows, which then overwrite just their own pixels.
        std::fill_n(plane.open, plane.openBytes, kMark);
        // With kEnd the last pixel byte touches the rear guard: for 21 bytes in a page of 4096,
        // the data starts at offset 4075.
        plane.data = flush == Flush::kStart ? plane.open : plane.open + plane.openBytes - bytes;
        for (int row = 0; row < plane.shape.rows; ++row) {
            FillRow(picture, format, index, row, plane.data + size_t(row) * plane.stride);
        }
        image_.planes[index] = {plane.stride, plane.data};
        planes_.push_back(plane);
    }
}

GuardedFrame::~GuardedFrame() {
    for (const Mapping& plane : planes_) munmap(plane.base, plane.bytes);
}

bool GuardedFrame::IsPixel(const Mapping& plane, size_t offsetInOpen) const {
    const size_t first = static_cast<size_t>(plane.data - plane.open);
    // Without this test the unsigned subtraction below would wrap for the marked bytes before the
    // first pixel.
    if (offsetInOpen < first) return false;
    const size_t offset = offsetInOpen - first;
    const size_t row = offset / plane.stride;
    // With 5 pixel bytes in a stride of 8, offset 6 is padding of row 0 and offset 8 is the first
    // pixel of row 1. Bytes behind the last row fail the row test.
    return row < size_t(plane.shape.rows) && offset % plane.stride < size_t(plane.shape.rowBytes);
}

bool GuardedFrame::MarksIntact() const {
    for (const Mapping& plane : planes_) {
        for (size_t i = 0; i < plane.openBytes; ++i) {
            if (!IsPixel(plane, i) && plane.open[i] != kMark) return false;
        }
    }
    return true;
}

// Leaves the padding out, so frames that differ just in padding or flush can be compared directly.
std::vector<uint8_t> GuardedFrame::Pixels() const {
    std::vector<uint8_t> pixels;
    for (const Mapping& plane : planes_) {
        for (int row = 0; row < plane.shape.rows; ++row) {
            const uint8_t* start = plane.data + size_t(row) * plane.stride;
            pixels.insert(pixels.end(), start, start + plane.shape.rowBytes);
        }
    }
    return pixels;
}

}  // namespace zel::test
