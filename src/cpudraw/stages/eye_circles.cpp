// Lifts the dark levels of the skin under each eye, through a soft mask turned to the line of the eyes.
#include <algorithm>

#include "common/face_geometry.h"
#include "common/fixed_point.h"
#include "common/trigonometry.h"
#include "common/under_eye_template.h"
#include "cpudraw/effects/knot_curve.h"
#include "cpudraw/imaging/resample.h"
#include "cpudraw/imaging/views.h"
#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {
namespace {

// The lift ends at about 1.177 times the region's mean luma.
constexpr int32_t kLiftCeilingQ16 = 77143;

// What lies far below its lifted value is a lash or a pupil, not skin: the lift fades out towards this difference.
constexpr int32_t kLargestLift = 80;
constexpr int32_t kLiftFadeRange = 30;

// The blurs' kernels, as parts of the box's width.
constexpr int32_t kCoarseBlurDivisor = 9;
constexpr int32_t kFineBlurDivisor = 80;
constexpr int32_t kSmallestKernel = 3;

// The last face if none has the region's id.
const CorrectionFace& FindFaceById(const EyeRegionItem& region, const CorrectionParams& params) {
    const auto* found = std::ranges::find(params.faces, region.faceId, &CorrectionFace::id);
    return found == params.faces.end() ? params.faces.back() : *found;
}

// The even, upright box about the region when it is turned by `angle`.
Rect TurnedBox(const EyeRegionItem& region, int32_t angle) {
    const Size evenSize{region.bounds.width & ~1, region.bounds.height & ~1};
    if (evenSize.empty()) return {};
    const Size size = RotatedSize(-angle, evenSize);

    const double cosine = CosF64(angle);
    const double sine = SinF64(angle);
    const Point offset = region.bounds.centre() - region.centre;
    const Point centre{SaturatingCast(cosine * offset.x - sine * offset.y + region.centre.x),
                       SaturatingCast(cosine * offset.y + sine * offset.x + region.centre.y)};
    return {(centre.x - size.width / 2) & ~1, (centre.y - size.height / 2) & ~1, size.width & ~1, size.height & ~1};
}

// The part of a mask stretched over `box` that lies over `visible`.
Plane<const uint8_t> VisiblePart(Plane<const uint8_t> mask, const Rect& box, const Rect& visible) {
    if (visible == box) return mask;
    const auto across = [&](int32_t length) { return RoundShift(mask.width * 1024 / box.width * length, 10); };
    const auto down = [&](int32_t length) { return RoundShift(mask.height * 1024 / box.height * length, 10); };
    const Rect part{across(visible.x - box.x), down(visible.y - box.y), across(visible.width), down(visible.height)};
    return mask.Crop(ClampInto(part, mask.size()));
}

Curve LiftCurve(uint8_t meanLuma) {
    const int32_t ceiling = std::min((meanLuma * kLiftCeilingQ16) >> 16, 255);
    Curve curve = IdentityCurve();
    if (ceiling < 2) return curve;
    const Point knots[] = {{0, 0}, {ceiling / 2, 3 * ceiling / 4}, {ceiling, ceiling}};
    for (int32_t level = 0; level < ceiling; ++level) curve[level] = static_cast<uint8_t>(LinearThrough(knots, level));
    return curve;
}

uint8_t LiftPixel(uint8_t luma, uint8_t lifted, int32_t weight) {
    const int32_t lift = lifted - luma;
    if (lift <= 0 || lift > kLargestLift) return luma;
    const int32_t strength = std::min(kLargestLift * weight / kLiftFadeRange - lift * weight / kLiftFadeRange, weight);
    return std::max(static_cast<uint8_t>((strength * lift + 255 * luma) >> 8), luma);
}

// Keeps the finest detail and puts it on a lifted, coarse base. `mask` is stretched over `box`.
ZelStatus LiftBox(const StageContext& context, const EyeRegionItem& region, const Rect& box,
                  Plane<const uint8_t> mask) {
    const auto blurred = [&](int32_t divisor) {
        const int32_t kernel = std::max(box.width / divisor, kSmallestKernel);
        return ExtractChannelBlurred(context.allocator, context.frame, box, kernel);
    };
    ZEL_TRY_ASSIGN(const auto coarse, blurred(kCoarseBlurDivisor));
    ZEL_TRY_ASSIGN(const auto fine, blurred(kFineBlurDivisor));

    const Curve curve = LiftCurve(static_cast<uint8_t>(region.meanLuma));
    const int32_t levelQ12 = region.level * 4096 / 255;
    const Point maskStepQ12{mask.width * 4096 / box.width, mask.height * 4096 / box.height};
    for (int32_t y = 0; y < box.height; ++y) {
        uint8_t* luma = LumaPlane(context.frame).Crop(box).Row(y);
        const uint8_t* coarseRow = coarse.view().Row(y);
        const uint8_t* fineRow = fine.view().Row(y);
        const uint8_t* maskRow = mask.Row((y * maskStepQ12.y) >> 12);
        for (int32_t x = 0; x < box.width; ++x) {
            const uint8_t lifted = ClampToByte(luma[x] - fineRow[x] + curve[coarseRow[x]]);
            luma[x] = LiftPixel(luma[x], lifted, (maskRow[(x * maskStepQ12.x) >> 12] * levelQ12) >> 12);
        }
    }
    return ZEL_OK;
}

ZelStatus LiftUnderEye(const StageContext& context, const EyeRegionItem& region, size_t eye,
                       Plane<const uint8_t> uprightMask) {
    const CorrectionFace& face = FindFaceById(region, context.params);
    const int32_t angle = EyeLineAngle(face);
    const Rect box = TurnedBox(region, angle);
    const Rect visible = Intersection(box, Rect::Of(SizeOf(context.frame)));
    if (visible.empty() || !LiesInside(face.eyes[eye], SizeOf(context.frame))) return ZEL_OK;

    ZEL_TRY_ASSIGN(const auto turnedMask, RotatePlane(context.allocator, -angle, uprightMask));
    const Plane<const uint8_t> mask = VisiblePart(turnedMask.view(), box, visible);
    return mask.empty() ? ZEL_OK : LiftBox(context, region, visible, mask);
}

}  // namespace

ZelStatus RunEyeCircles(const StageContext& context) {
    ZEL_TRY_ASSIGN(const auto mask, CreateUnderEyeTemplate(context.allocator));
    const auto& regions = context.params.regions;
    for (size_t i = 0; i < regions.size(); ++i) {
        const size_t eye = i % 2;  // The regions come in pairs.
        if (regions[i].level != 0) ZEL_TRY(LiftUnderEye(context, regions[i], eye, mask.view()));
    }
    return ZEL_OK;
}

}  // namespace zel::cpudraw
