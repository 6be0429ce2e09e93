/*
 * Resamples a turned mouth box from one component of the frame into an upright patch.
 * TeethWhiteningJob first resizes just the part of the component under the box to the working
 * scale. PatchMap then gives the Q16 position of a patch pixel there, and Interpolate reads it
 * bilinearly.
 */
#include "cpudraw/effects/teeth/teeth_patch.h"

#include "common/fixed_point.h"
#include "common/trigonometry.h"
#include "cpudraw/effects/working_scale.h"
#include "cpudraw/imaging/position.h"
#include "cpudraw/imaging/resample.h"

namespace zel::cpudraw {
namespace {

constexpr uint8_t kOutside = 128;

// Where the pixels of the patch lie in the frame at the working scale.
class PatchMap {
public:
    // `At` turns by the box's angle, which undoes the turn by minus that angle in MeasureMouth.
    // The two minus signs cancel, so sine_ is the sine of the angle itself.
    explicit PatchMap(const MouthBox& box) : cosine_(CosQ16(-box.angle)), sine_(-SinQ16(-box.angle)) {
        const Point corner = Point{} - Rect::Of(box.size).centre();
        const double cosine = CosF64(box.angle);
        const double sine = SinF64(box.angle);
        origin_ = {int64_t{SaturatingCast(box.centre.x + cosine * corner.x - sine * corner.y)} << 16,
                   int64_t{SaturatingCast(box.centre.y + cosine * corner.y + sine * corner.x)} << 16};
    }

    PositionQ16 At(int32_t x, int32_t y) const {
        return {origin_.x + x * cosine_ - y * sine_, origin_.y + x * sine_ + y * cosine_};
    }

    // The pixels that a patch of this size is interpolated from.
    Rect Footprint(Size patch) const {
        const Point corners[] = {At(0, 0).pixel(), At(patch.width, 0).pixel(), At(0, patch.height).pixel(),
                                 At(patch.width, patch.height).pixel()};
        // Interpolation also reads the pixels to the right and below, so the corners alone would
        // not be enough.
        return BoundingBox(corners).GrownBy(2, 2);
    }

private:
    int64_t cosine_;  // Q16.
    int64_t sine_;
    PositionQ16 origin_;
};

// `window` is the part of the working image that starts at `origin`.
uint8_t Interpolate(Plane<const uint8_t> window, Point origin, PositionQ16 position) {
    const Point pixel = position.pixel() - origin;
    // All four neighbours must lie in the window, so a position in the last column or row of the
    // working image gives kOutside too.
    if (!window.bounds().Contains(Rect::At(pixel, {2, 2}))) return kOutside;

    const auto mix = [](int32_t first, int32_t second, int64_t coordinate) {
        // The low 16 bits are the fraction, and the shift rounds down: from 100 to 50 at a quarter
        // (0x4000) it adds -13 and gives 87. The product is at most 255 * 65535 in size, which
        // fits an int32_t.
        return first + (((second - first) * static_cast<int32_t>(coordinate & 0xFFFF)) >> 16);
    };
    const uint8_t* upper = window.Row(pixel.y) + pixel.x;
    const uint8_t* lower = upper + window.stride;
    return static_cast<uint8_t>(
        mix(mix(upper[0], upper[1], position.x), mix(lower[0], lower[1], position.x), position.y));
}

}  // namespace

Result<OwnedPlane<uint8_t>> TeethWhiteningJob(Allocator& allocator, Channel<const uint8_t> component, Size frame,
                                              const MouthBox& box) {
    const PatchMap map(box);
    const Rect working = Reduced(Rect::Of(frame), box.scale);
    const Rect footprint = Intersection(map.Footprint(box.size), working);
    if (footprint.empty()) return ZEL_NO_CORRECTION;
    ZEL_TRY_ASSIGN(const auto window, OwnedPlane<uint8_t>::Create(allocator, footprint.size()));
    // The target size is that of the whole working image whatever the component's resolution, so
    // patches of luma and of a smaller chroma plane line up pixel for pixel.
    ResizeBilinearPart(component, working.size(), footprint.origin(), Channel<uint8_t>::Of(window.view()));

    ZEL_TRY_ASSIGN(auto patch, OwnedPlane<uint8_t>::Create(allocator, box.size));
    const Plane<const uint8_t> source = window.view();
    for (int32_t y = 0; y < box.size.height; ++y) {
        uint8_t* row = patch.view().Row(y);
        for (int32_t x = 0; x < box.size.width; ++x) row[x] = Interpolate(source, footprint.origin(), map.At(x, y));
    }
    return patch;
}

}  // namespace zel::cpudraw
