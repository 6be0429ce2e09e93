/*
 * Lightens the teeth in stages. MeasureMouth sets the box, SegmentMouth cuts upright patches of
 * luma and V and has FindTeeth mark the teeth in them, and SoftenInFrame turns that mask back and
 * blurs it into weights. These stages use working pixels and only read the frame. The blend at the
 * end, on a rectangle enlarged to frame pixels, is the one step that writes to it.
 */
#include "cpudraw/effects/teeth/teeth_whitening.h"

#include <algorithm>

#include "common/face_geometry.h"
#include "common/fixed_point.h"
#include "common/image.h"
#include "cpudraw/effects/feature_curves.h"
#include "cpudraw/effects/landmark_meshes.h"
#include "cpudraw/effects/region_blend.h"
#include "cpudraw/effects/teeth/mouth_box.h"
#include "cpudraw/effects/teeth/teeth_finder.h"
#include "cpudraw/effects/teeth/teeth_patch.h"
#include "cpudraw/effects/working_scale.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/draw_worker.h"
#include "cpudraw/imaging/resample.h"
#include "cpudraw/imaging/stretch.h"
#include "cpudraw/imaging/views.h"

namespace zel::cpudraw {
namespace {

constexpr int32_t kLengthPerBlurPixel = 18;
constexpr int32_t kSmallestKernel = 5;

// The teeth in the box's own coordinates.
Result<OwnedPlane<uint8_t>> SegmentMouth(Allocator& allocator, const ZelImage& frame, const MouthBox& box) {
    const YuvChannels channels = ChannelsOf(frame);
    if (channels.v.empty()) return ZEL_NOT_SUPPORTED;

    const Channel<uint8_t> components[] = {channels.y, channels.v};
    OwnedPlane<uint8_t> patches[2];
    // Each index assigns its own element of `patches`, so the two jobs write no common data. Luma
    // comes first and V second, as the call of FindTeeth expects.
    const auto cutPatch = [&](int index) {
        ZEL_TRY_ASSIGN(patches[index], TeethWhiteningJob(allocator, components[index], SizeOf(frame), box));
        return ZEL_OK;
    };
    ZEL_TRY(RunOnDrawWorkers<2>(allocator, cutPatch));
    return FindTeeth(allocator, box, patches[0].view(), patches[1].view());
}

struct PlacedMask {
    Rect place;  // Working pixels.
    OwnedPlane<uint8_t> weights;
};

// Turns the teeth back to the frame's axes, and gives them soft edges.
Result<PlacedMask> SoftenInFrame(Allocator& allocator, Plane<const uint8_t> teeth, const MouthBox& box, Size frame) {
    ZEL_TRY_ASSIGN(const auto turned, RotatePlane(allocator, -box.angle, teeth));
    // Turning changes the mask's size, so it is placed by its centre and not by a corner.
    const Rect turnedPlace = Rect::At(box.centre - turned.view().bounds().centre(), turned.size());
    // A longer side of 180 gives 180 / 18 = 10, and `| 1` makes the kernel odd: 11. The place then
    // grows by 22 on each side, which leaves the blur room to fade out.
    const int32_t kernel =
        std::max(RoundShift(turned.size().longerSide() * 1024 / kLengthPerBlurPixel, 10), kSmallestKernel) | 1;

    PlacedMask mask;
    const int32_t spread = 2 * kernel;
    mask.place = ClampInto(turnedPlace.GrownBy(spread, spread), Reduced(Rect::Of(frame), box.scale).size());
    const Rect kept = Intersection(turnedPlace, mask.place);
    if (kept.empty()) return ZEL_NO_CORRECTION;

    // Zeroed because the copy fills only the kept part, and the margin about it must weigh nothing
    // before the blur.
    ZEL_TRY_ASSIGN(mask.weights, OwnedPlane<uint8_t>::CreateZeroed(allocator, mask.place.size()));
    const Plane<uint8_t> weights = mask.weights.view();
    CopyPlane(turned.view().Crop(RelativeTo(kept, turnedPlace)), weights.Crop(RelativeTo(kept, mask.place)));
    ZEL_TRY(BlurGraySmoothly(allocator, weights, kernel));
    // The blur lowers the peak of a narrow strip of teeth, so the weights are stretched after it.
    StretchToFullRange(mask.weights.samples(), 0);
    return mask;
}

}  // namespace

ZelStatus ApplyTeethWhitening(Allocator& allocator, const ZelImage& frame, const CorrectionFace& face, uint8_t level) {
    if (!IsWellFormed(frame)) return ZEL_INVALID_ARG;
    if (level == 0 || !IsVisiblePartInside(face, SizeOf(frame)) || !HasEnoughLandmarks(face.points))
        return ZEL_NO_CORRECTION;

    ZEL_TRY_ASSIGN(const MouthBox box, MeasureMouth(face.points, SizeOf(frame)));
    ZEL_TRY_ASSIGN(const auto teeth, SegmentMouth(allocator, frame, box));
    ZEL_TRY_ASSIGN(const PlacedMask mask, SoftenInFrame(allocator, teeth.view(), box, SizeOf(frame)));

    const Rect rect = Enlarged(mask.place, box.scale);
    const YuvCurves curves = CurvesAtLevel(kTeethCurves, level);
    // At scale 1 there is one weight for each frame pixel. At a larger scale the mask is smaller
    // than the rectangle, so its weights are interpolated.
    if (box.scale == 1) return BlendRegionColor(frame, rect, curves, mask.weights.view());
    return BlendRegionColorBilinear(frame, rect, curves, mask.weights.view());
}

}  // namespace zel::cpudraw
