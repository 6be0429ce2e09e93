// One eye as a small upright grey picture, cut off below the brow, and the way from there back into the image.
#pragma once

#include "common/plane.h"

namespace zel::cpuengine {

inline constexpr int32_t kPatchWidth = 100;
inline constexpr int32_t kMaxPatchHeight = 400;  // A box that gives more is no eye's.

class EyePatch {
public:
    // The roll counts to the nearest quarter turn. ZEL_INVALID_ARG for a box that is empty, too flat or too tall.
    static Result<EyePatch> Cut(Allocator& allocator, Channel<const uint8_t> luma, const Rect& eyeBox, int32_t roll);

    // The rows of the patch below the brow.
    Plane<const uint8_t> band() const { return band_; }

    // Of the band; it runs through the iris.
    int32_t darkestRow() const { return darkestRow_; }

    // From a position and from a length in the band.
    Point ToImage(Point point) const;
    int32_t ToImage(int32_t length) const;

private:
    // Where the top of the head points in the image.
    enum class Heading { kUp, kRight, kDown, kLeft };

    EyePatch(const Rect& eyeBox, int32_t roll);

    bool isSideways() const { return heading_ == Heading::kRight || heading_ == Heading::kLeft; }
    void Sample(Channel<const uint8_t> luma);
    void FindBand();

    Rect box_;
    Heading heading_;
    Size upright_;  // The box's size along the eye line and across it.
    OwnedPlane<uint8_t> pixels_;
    Plane<const uint8_t> band_;
    int32_t darkestRow_ = 0;

    // The band across the eye line: where it starts and how deep it is in image pixels, and that depth in rows.
    int32_t bandStart_ = 0;
    int32_t bandDepth_ = 0;
    int32_t bandRows_ = 0;
};

}  // namespace zel::cpuengine
