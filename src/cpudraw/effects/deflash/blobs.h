// The connected parts of a mask. Pixels connect through their corners too.
#pragma once

#include <cstdint>
#include <span>

#include "common/allocator.h"
#include "common/plane.h"

namespace zel::cpudraw::deflash {

struct Blob {
    int32_t pixelCount = 0;
    Rect bounds;
    bool isActive = true;  // For the caller to clear.
};

class Blobs {
public:
    // Finds the blobs of the pixels that equal `value`, in the order in which their first pixels come.
    static Result<Blobs> Label(Allocator& allocator, Plane<const uint8_t> mask, uint8_t value);

    Blob* begin() const { return blobs_.begin(); }
    Blob* end() const { return blobs_.end(); }
    bool empty() const { return blobs_.empty(); }

    // Writes `value` to the pixels of the active blobs. `mask` has the size of the one that was labelled.
    void Draw(Plane<uint8_t> mask, uint8_t value) const;

private:
    // Pixels side by side in one row, from `left` up to `right`.
    struct Run {
        int32_t y, left, right;
        uint32_t link;  // While runs are joined, an earlier run of the same blob or its own index; then the blob.
    };

    uint32_t FirstRunOf(uint32_t run);
    uint32_t JoinRuns();
    void Measure();

    Buffer<Run> runs_;
    Buffer<Blob> blobs_;
};

}  // namespace zel::cpudraw::deflash
