// A caller's frame in any format, each plane between pages that may not be touched, with marked bytes after each row.
#pragma once

#include <cstdint>
#include <vector>

#include "photo/picture.h"
#include "support/frame_layout.h"
#include "zel/zel.h"

namespace zel::test {

class GuardedFrame {
public:
    // Which end of a plane lies against its guard page; the bytes at the other end are marked like the padding.
    enum class Flush { kEnd, kStart };

    // The picture's sides must suit the format. Each row is followed by `padding` marked bytes, but the last.
    GuardedFrame(const photo::Picture& picture, ZelImageFormat format, int padding, Flush flush);
    GuardedFrame(const GuardedFrame&) = delete;
    GuardedFrame& operator=(const GuardedFrame&) = delete;
    ~GuardedFrame();

    const ZelImage& image() const { return image_; }

    // Whether every byte outside the pixels still holds its mark.
    bool MarksIntact() const;

    // The pixels of every plane, row after row.
    std::vector<uint8_t> Pixels() const;

    static constexpr uint8_t kMark = 0x5A;

private:
    struct Mapping {
        uint8_t* base = nullptr;  // the first guard page
        size_t bytes = 0;         // of the whole mapping
        uint8_t* open = nullptr;  // the pages between the guards
        size_t openBytes = 0;
        uint8_t* data = nullptr;  // the first pixel
        PlaneShape shape;
        int32_t stride = 0;
    };

    bool IsPixel(const Mapping& plane, size_t offsetInOpen) const;

    ZelImage image_{};
    std::vector<Mapping> planes_;
};

}  // namespace zel::test
