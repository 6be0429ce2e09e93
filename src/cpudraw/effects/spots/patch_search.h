// Covers a spot with skin from near by, block by block, as in image quilting: the patch whose rim agrees best with
// what surrounds the block is stitched in along the cuts that show least. Images are NV12 or NV21.
#pragma once

#include <optional>

#include "common/image.h"

namespace zel::cpudraw {

// The sides of a block beyond which the pixels are final.
enum BlockSide : uint32_t { kSideLeft = 1, kSideTop = 2, kSideRight = 4, kSideBottom = 8 };

// All of it is even, in the image's pixels. The blocks, with a band on each side, lie inside the image.
struct SpotGrid {
    Rect spot;  // Whole blocks.
    int32_t blockSize = 0;
    int32_t band = 0;  // How far a block overlaps its surroundings.

    Size blocks() const { return {spot.width / blockSize, spot.height / blockSize}; }
};

// Clockwise by a multiple of 90 degrees; any other angle copies nothing. `target` has the turned size.
void CopyPatchRotated(const ZelImage& source, int32_t degrees, const ZelImage& target);

// The search for one spot's patches. It takes none from the same place twice.
class PatchSearch {
public:
    // Patches are sought up to `radius` pixels from the spot's corner, at every `step`-th pixel (made even).
    static Result<PatchSearch> Create(Allocator& allocator, const ZelImage& image, const SpotGrid& grid, int32_t radius,
                                      int32_t step);

    // `block` is a column and a row of the grid, each taken once. With too few candidates, it stays as it is.
    void FindBestPatch(Point block, uint32_t finalSides);

private:
    PatchSearch() = default;

    std::optional<Point> CheapestCandidate(const Rect& extended, uint32_t finalSides) const;
    bool IsCandidate(Point corner, const Rect& extended) const;
    void Stitch(const Rect& patch, const Rect& extended, int32_t degrees);

    ZelImage image_{};
    SpotGrid grid_;
    int32_t radius_ = 0;
    int32_t step_ = 0;
    Buffer<Point> used_;
    size_t usedCount_ = 0;
    OwnedImage turnedPatch_;
    OwnedImage turnedBlock_;
    OwnedPlane<int32_t> cutErrors_;
};

}  // namespace zel::cpudraw
