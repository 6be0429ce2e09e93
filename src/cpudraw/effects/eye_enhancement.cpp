/*
 * Brightens, saturates and sharpens one eye of a frame in place. The eye's rectangle is first
 * widened by a margin and cut to the frame; a soft mask is then drawn at a reduced scale, from the
 * landmarks when they fit and as a plain box when they do not. A blurred copy of the same region
 * is taken at full size, and a single blend at the end applies curves and sharpening through the
 * mask. Failures before that blend return early.
 */
#include "cpudraw/effects/eye_enhancement.h"

#include <algorithm>

#include "common/fixed_point.h"
#include "common/image.h"
#include "cpudraw/effects/feature_curves.h"
#include "cpudraw/effects/landmark_meshes.h"
#include "cpudraw/effects/region_blend.h"
#include "cpudraw/effects/triangle_mesh.h"
#include "cpudraw/effects/working_scale.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/views.h"

namespace zel::cpudraw {
namespace {

struct EyeShape {
    LandmarkRun outline;
    std::span<const Triangle> triangles;
};

// Indexed by `eye`, so the order has to match that of the face's `eyes`.
constexpr EyeShape kEyeShapes[] = {{kLeftEye, kLeftEyeOpening}, {kRightEye, kRightEyeOpening}};

constexpr int32_t kSmallestMargin = 4;
constexpr int32_t kOutlineSofteningDivisor = 8;  // Of the eye's length, like the next two.
constexpr int32_t kBoxSofteningDivisor = 4;
constexpr int32_t kSharpeningDivisor = 34;
constexpr int32_t kSmallestSharpeningKernel = 4;

struct EyeLayout {
    int32_t scale;
    Rect reach;   // Frame pixels: the eye's rectangle with its margin.
    Rect region;  // Its even part inside the frame, which the mask covers.
    Rect reducedEye;
    Rect reducedRegion;
};

// The margin is a quarter of the eye's longer side but at least 4: an eye of 80 by 40 gets 20 on
// each side, so `reach` is 120 by 80. The scale comes from the frame and not from the eye. Both
// reduced rectangles stay in frame coordinates, so DrawBox can subtract one from the other.
EyeLayout LayOut(const ZelImage& frame, const Rect& eye) {
    const int32_t scale = WorkingScale(SizeOf(frame));
    const int32_t margin = std::max(RoundShift(eye.size().longerSide(), 2), kSmallestMargin);
    const Rect reach = eye.GrownBy(margin, margin);
    // The blend works on an even rectangle, and the blurred copy has to be of that very one.
    const Rect region = AlignToChroma(ClampInto(reach, SizeOf(frame)), ZEL_IMG_NV12);
    return {scale, reach, region, AlignToChroma(Reduced(eye, scale), frame.format),
            AlignToChroma(Reduced(region, scale), frame.format)};
}

ZelStatus DrawOutline(Allocator& allocator, const EyeLayout& layout, const EyeShape& shape, const FacePoints& points,
                      Plane<uint8_t> mask) {
    // Setting the lowest bit makes the kernel odd: a reduced eye 48 long gives 6, then 7. A mask
    // no larger than the kernel on its shorter side is given up before anything is drawn.
    const int32_t kernel = (layout.reducedEye.size().longerSide() / kOutlineSofteningDivisor) | 1;
    if (kernel >= mask.size().shorterSide()) return ZEL_NO_CORRECTION;
    // The mask's origin is the corner of the region, so the points are made relative to it while
    // still in frame pixels, and only then reduced.
    FillTriangleList(shape.triangles, Reduced(RelativeTo(points, layout.region), layout.scale), 255, mask);
    return BoxBlurGray(allocator, mask, kernel, mask);
}

// For landmarks that do not fit the eye's rectangle: a box half a margin inside that rectangle.
ZelStatus DrawBox(Allocator& allocator, const EyeLayout& layout, Plane<uint8_t> mask) {
    const Rect& eye = layout.reducedEye;
    const Rect& region = layout.reducedRegion;
    const auto inset = [](int32_t margin) { return 3 * margin / 2; };
    // The box is relative to the mask. With 10 pixels of margin the inset is 15, which is 5 inside
    // the eye. Where the frame's edge has cut the margin short, the inset on that side shrinks
    // with it.
    const Rect box = Rect::FromEdges(inset(eye.x - region.x), inset(eye.y - region.y),
                                     region.width - inset(region.right() - eye.right()),
                                     region.height - inset(region.bottom() - eye.bottom()));
    if (box.empty()) return ZEL_NO_CORRECTION;
    // An inset is negative where the aligned eye reaches past the region, so the box is cut to the
    // mask before the crop.
    FillPlane(mask.Crop(Intersection(box, mask.bounds())), 255);

    return BlurGraySmoothly(allocator, mask, eye.size().longerSide() / kBoxSofteningDivisor);
}

Result<OwnedPlane<uint8_t>> DrawEyeMask(Allocator& allocator, const EyeLayout& layout, const EyeShape& shape,
                                        const FacePoints& points) {
    if (layout.reducedRegion.empty()) return ZEL_NO_CORRECTION;
    ZEL_TRY_ASSIGN(auto mask, OwnedPlane<uint8_t>::CreateZeroed(allocator, layout.reducedRegion.size()));
    // The test is against `reach`, which is not cut at the frame's edge, so a landmark in the
    // margin but outside the frame does not force the box.
    const bool outlineFits =
        std::ranges::all_of(shape.outline.In(points), [&](Point point) { return layout.reach.Contains(point); });
    ZEL_TRY(outlineFits ? DrawOutline(allocator, layout, shape, points, mask.view())
                        : DrawBox(allocator, layout, mask.view()));
    return mask;
}

}  // namespace

ZelStatus ApplyEyeEnhancement(Allocator& allocator, const ZelImage& frame, const CorrectionFace& face, int eye,
                              uint8_t level) {
    if ((eye != 0 && eye != 1) || !IsWellFormed(frame)) return ZEL_INVALID_ARG;
    const Rect& eyeRect = face.eyes[eye];
    if (!LiesInside(eyeRect, SizeOf(frame))) return ZEL_NO_CORRECTION;

    const EyeLayout layout = LayOut(frame, eyeRect);
    ZEL_TRY_ASSIGN(const auto mask, DrawEyeMask(allocator, layout, kEyeShapes[eye], face.points));
    // Measured on the full-size eye, because the blurred copy is not reduced as the mask is. Eyes
    // shorter than 170 pixels get the smallest kernel, 4; at 170 it becomes 5.
    const int32_t kernel = std::max(eyeRect.size().longerSide() / kSharpeningDivisor, kSmallestSharpeningKernel);
    ZEL_TRY_ASSIGN(const auto blurred, ExtractChannelBlurred(allocator, frame, layout.region, kernel));
    return BlendRegionColor(frame, layout.region, CurvesAtLevel(kEyeCurves, level), mask.view(),
                            {blurred.view(), 2u * level});
}

}  // namespace zel::cpudraw
