// Finds the patches of an NV12 or NV21 image that are darker, or higher in chroma, than what surrounds them.
#pragma once

#include "common/image.h"

namespace zel::cpudraw {

// Candidate pixels that touch, also at their corners.
struct CandidateRegion {
    int32_t pixels = 0;
    Rect bounds;
};

class SpotCandidates {
public:
    // `kernel` is the side of the blur that stands for the surroundings; `threshold` is in grey levels.
    static Result<SpotCandidates> Find(Allocator& allocator, const ZelImage& image, int32_t kernel, float threshold);

    // The image under that blur.
    const ZelImage& surroundings() const { return surroundings_.view(); }

    // Not 0 at each candidate.
    Plane<const uint8_t> mask() const { return mask_.view(); }

    // In the order of their first pixels, row by row; ZEL_NOT_FOUND after the last.
    Result<CandidateRegion> NextRegion();

private:
    explicit SpotCandidates(Allocator& allocator) : allocator_(&allocator) {}

    Result<CandidateRegion> GrowRegion(Point seed);
    ZelStatus Claim(Point pixel);

    Allocator* allocator_;
    OwnedImage surroundings_;
    OwnedPlane<uint8_t> mask_;
    size_t scanned_ = 0;
    Buffer<Point> frontier_;  // Pixels of the growing region whose neighbours have not been looked at.
    size_t frontierSize_ = 0;
};

}  // namespace zel::cpudraw
