#include "cpudraw/effects/blush.h"

#include <algorithm>
#include <cstdlib>

#include "common/face_geometry.h"
#include "common/image.h"
#include "cpudraw/effects/landmark_meshes.h"
#include "cpudraw/effects/triangle_mesh.h"
#include "cpudraw/effects/working_scale.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/masked_curves.h"
#include "cpudraw/imaging/stretch.h"
#include "cpudraw/imaging/views.h"

namespace zel::cpudraw {
namespace {

constexpr Triangle kRightCheekMesh[] = {{47, 65, 48}, {48, 65, 49}, {66, 49, 67}, {48, 65, 66}, {67, 49, 50}};
constexpr Triangle kLeftCheekMesh[] = {{61, 62, 60}, {60, 62, 59}, {59, 63, 62}, {59, 63, 64}, {58, 59, 64}};

constexpr int32_t kSmallestBoxKernel = 5;
constexpr int32_t kSmallestEdgeKernel = 9;

// Two boxes of one size, in the pixels of the level map.
struct BlushCheekRecord {
    std::array<Rect, 2> boxes;
    bool headIsVertical = true;
    uint8_t level = 0;
};
using Cheeks = StaticVector<BlushCheekRecord, kMaxFaces>;

// In the frame's pixels.
struct BlushRegion {
    Rect rect;
    uint8_t level = 0;
};
using Regions = StaticVector<BlushRegion, kMaxFaces>;

// The level map is this many times smaller than the frame, which leaves it roughly 500 to 1000 pixels long.
int32_t MapReduction(Size frame) {
    return NearestPowerOfTwo((std::max(frame.longerSide(), 640) / 320 + 1) / 2);
}

Size ReducedSize(const ZelImage& frame, int32_t reduction) {
    return AlignToChroma(Reduced(Rect::Of(SizeOf(frame)), reduction), frame.format).size();
}

// Upright or upside down, not lying on a side.
bool IsVertical(int32_t roll) {
    return std::abs(roll) < 45 || std::abs(roll) > 135;
}

// From the outline to the place below the eye that is level with the tip of the nose.
Rect CheekBox(const FacePoints& points, LandmarkIndex ear, LandmarkIndex cheek, LandmarkIndex eye,
              bool headIsVertical) {
    const Point nose = points[kNoseTip];
    const Point corners[] = {points[ear], points[cheek],
                             headIsVertical ? Point{points[eye].x, nose.y} : Point{nose.x, points[eye].y}};
    return std::ranges::all_of(corners, IsPresent) ? BoundingBox(corners) : Rect{};
}

std::array<Rect, 2> CheekBoxes(const CorrectionFace& face, const GridScale& toMap) {
    const bool vertical = IsVertical(EyeLineAngle(face));
    const Rect left = CheekBox(face.points, kLeftEar, kLeftCheek, kLeftEyeLowerOuter, vertical);
    const Rect right = CheekBox(face.points, kRightEar, kRightCheek, kRightEyeLowerOuter, vertical);
    const Size size{std::max(left.width, right.width), std::max(left.height, right.height)};
    return {toMap.Apply(Rect::At(left.origin(), size)), toMap.Apply(Rect::At(right.origin(), size))};
}

Cheeks FindCheeks(const FaceEffectContext& context, std::span<const CorrectionFace> faces, int32_t reduction) {
    const GridScale toMap = GridScale::Between({reduction, reduction}, {1, 1});
    Cheeks cheeks;
    for (size_t i = 0; i < faces.size(); ++i) {
        const FaceEffectFace& record = context.faces[i];
        const CorrectionFace working{.rect = record.box, .eyes = record.eyes};
        if (!HasBothEyes(faces[i]) || !HasBothEyes(working) || !IsVisiblePartInside(working, context.large)) continue;
        cheeks.push_back({CheekBoxes(faces[i], toMap), IsVertical(record.roll), record.blushLevel});
    }
    return cheeks;
}

int32_t LongestCheekSide(const Cheeks& cheeks) {
    int32_t longest = 0;
    for (const BlushCheekRecord& record : cheeks) longest = std::max(longest, record.boxes[0].size().longerSide());
    return longest;
}

void PaintCheekBoxes(const Cheeks& cheeks, Plane<uint8_t> map) {
    for (const BlushCheekRecord& record : cheeks) {
        for (const Rect& box : record.boxes) {
            FillPlane(map.Crop(ClampInto({box.x, box.y, box.width, box.height + 1}, map.size())), record.level);
        }
    }
}

void DrawCheekTriangles(const FaceEffectContext& context, Plane<uint8_t> mask) {
    for (const FaceEffectFace& face : context.faces) {
        const FacePoints points = PointsOnGrid(face, context.large, mask.size());
        FillTriangleList(kRightCheekMesh, points, 255, mask);
        FillTriangleList(kLeftCheekMesh, points, 255, mask);
    }
}

// Blurs the map, and stretches it back to the whole range.
ZelStatus Soften(Allocator& allocator, const OwnedPlane<uint8_t>& map, int32_t kernel) {
    ZEL_TRY(BlurGraySmoothly(allocator, map.view(), kernel));
    StretchToFullRange(map.samples(), std::ranges::min(map.samples()));
    return ZEL_OK;
}

// The mask has half the map's resolution.
void CutToMask(Plane<const uint8_t> mask, Plane<uint8_t> map) {
    for (int32_t y = 0; y < 2 * mask.height; ++y) {
        const uint8_t* shares = mask.Row(y / 2);
        uint8_t* values = map.Row(y);
        for (int32_t x = 0; x < 2 * mask.width; ++x) values[x] = static_cast<uint8_t>(values[x] * shares[x / 2] >> 8);
    }
}

// A soft mound over each cheek, cut to the skin between the outline and the nose, with the cut softened in turn.
Result<OwnedPlane<uint8_t>> DrawLevelMap(const FaceEffectContext& context, const Cheeks& cheeks, int32_t reduction) {
    Allocator& allocator = context.allocator;
    ZEL_TRY_ASSIGN(const auto mask,
                   OwnedPlane<uint8_t>::CreateZeroed(allocator, ReducedSize(context.frame, 2 * reduction)));
    ZEL_TRY_ASSIGN(auto map, OwnedPlane<uint8_t>::CreateZeroed(allocator, ReducedSize(context.frame, reduction)));
    const int32_t cheekSide = LongestCheekSide(cheeks);

    PaintCheekBoxes(cheeks, map.view());
    ZEL_TRY(Soften(allocator, map, std::max(10 * cheekSide / 22, kSmallestBoxKernel)));
    DrawCheekTriangles(context, mask.view());
    CutToMask(mask.view(), map.view());
    ZEL_TRY(Soften(allocator, map, std::max(cheekSide / 5, kSmallestEdgeKernel)));
    return map;
}

// Regions that touch become one, so that no pixel is tinted twice; the map still holds each face's own level.
void AddRegion(Regions& regions, BlushRegion added) {
    const auto touchesAdded = [&](const BlushRegion& region) { return Touch(region.rect, added.rect); };
    while (std::ranges::any_of(regions, touchesAdded)) {
        regions.erase_if([&](const BlushRegion& region) {
            if (!touchesAdded(region)) return false;
            added = {Union(added.rect, region.rect), std::max(added.level, region.level)};
            return true;
        });
    }
    regions.push_back(added);
}

// Both cheeks of each face, with room for the blur along the head's axis.
Regions RegionsOf(const Cheeks& cheeks, const ZelImage& frame, int32_t reduction) {
    const int32_t room = LongestCheekSide(cheeks);
    Regions regions;
    for (const auto& [boxes, vertical, level] : cheeks) {
        if (level == 0) continue;
        const Rect onMap = Union(boxes[0], boxes[1]).GrownBy(vertical ? 0 : room, vertical ? room : 0);
        AddRegion(regions, {AlignToChroma(ClampInto(Enlarged(onMap, reduction), SizeOf(frame)), frame.format), level});
    }
    return regions;
}

// `share` is in Q12.
Curve CurveTowards(int32_t target, int32_t share) {
    Curve curve;
    for (int32_t value = 0; value < 256; ++value) {
        curve[value] = static_cast<uint8_t>((value * (4096 - share) + target * share) / 4096);
    }
    return curve;
}

// The highest level goes two thirds of the way in chroma, and half as far in luma.
YuvCurves CurvesFor(Rgb color, int32_t level) {
    constexpr int32_t kLevelOfWholeWay = 380;
    constexpr int32_t kDarkestLuma = 50;
    const int32_t share = (level << 12) / kLevelOfWholeWay;
    const Yuv target = ToYuv(color);
    return {CurveTowards(std::max<int32_t>(target.y, kDarkestLuma), share / 2), CurveTowards(target.u, share),
            CurveTowards(target.v, share)};
}

}  // namespace

ZelStatus ApplyBlush(const FaceEffectContext& context, std::span<const CorrectionFace> faces, Rgb color) {
    const ZelImage& frame = context.frame;
    const int32_t reduction = MapReduction(SizeOf(frame));
    const Cheeks cheeks = FindCheeks(context, faces, reduction);
    const Regions regions = RegionsOf(cheeks, frame, reduction);
    if (regions.empty() || ReducedSize(frame, 2 * reduction).empty()) return ZEL_NO_CORRECTION;

    ZEL_TRY_ASSIGN(const OwnedPlane<uint8_t> map, DrawLevelMap(context, cheeks, reduction));
    for (const BlushRegion& region : regions) {
        if (CurveRegion(frame, region.rect).empty()) continue;
        ZEL_TRY(ApplyCurvesMasked(frame, region.rect, CurvesFor(color, region.level), map.view()));
    }
    return ZEL_OK;
}

}  // namespace zel::cpudraw
