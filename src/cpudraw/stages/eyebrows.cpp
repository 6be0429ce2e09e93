#include <algorithm>

#include "common/image.h"
#include "cpudraw/effects/triangle_mesh.h"
#include "cpudraw/effects/working_scale.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/views.h"
#include "cpudraw/stages/stages.h"

namespace zel::cpudraw {
namespace {

// Each band reaches in to one of the two upper points of the nose, which are moved out beside it.
constexpr Triangle kLeftBand[] = {{15, 3, 2}, {15, 2, 14}, {14, 1, 2}, {13, 1, 24}, {13, 0, 24}};
constexpr Triangle kRightBand[] = {{21, 9, 10}, {10, 22, 21}, {22, 10, 11}, {22, 11, 23}, {23, 11, 6}, {23, 6, 25}};
constexpr uint8_t kLoweredPoints[] = {0, 1, 2, 3, 6, 9, 10, 11, 12, 13, 14, 15, 18, 21, 22, 23};

// The lift is a bell over the mask's value: one grey level more from each of the first, one less from each of the
// second.
constexpr uint8_t kLiftRises[] = {28, 33, 37, 42, 47, 51,  56,  61,  65,  70,  75,
                                  79, 84, 89, 93, 98, 103, 107, 112, 117, 121, 126};
constexpr uint8_t kLiftFalls[] = {131, 135, 140, 145, 149, 154, 159, 163, 168, 173, 177,
                                  182, 186, 191, 196, 200, 205, 210, 214, 219, 224, 228};

Curve LiftCurve(int32_t level) {
    Curve lifts;
    for (int32_t value = 0; value < 256; ++value) {
        const auto passed = [value](uint8_t step) { return step <= value; };
        const auto lift = std::ranges::count_if(kLiftRises, passed) - std::ranges::count_if(kLiftFalls, passed);
        lifts[value] = static_cast<uint8_t>(level * lift / 255);
    }
    return lifts;
}

int32_t BlurKernel(int32_t regionWidth) {
    return regionWidth <= 500 ? 55 : regionWidth <= 1000 ? 101 : regionWidth <= 1800 ? 151 : 301;
}

// The bands move down by half the gap between brow and eye.
FacePoints BandPoints(FacePoints points) {
    const int32_t drop = (points[kLeftEyeUpperInner].y - points[kLeftBrowLowerInner].y) / 2;
    for (const uint8_t index : kLoweredPoints) points[index].y += drop;
    Point& left = points[kNoseRoot];
    Point& right = points[kNoseBridge];
    right.y = left.y;
    left.x -= 3 * (left.x - points[kLeftEyeInner].x) / 4;
    right.x += 3 * (points[kRightEyeInner].x - right.x) / 4;
    return points;
}

// All that the blurred bands can reach.
Rect ReachOfBands(const FacePoints& points, int32_t kernel) {
    return BoundingBox(std::span(points).first(kNoseTip)).GrownBy(kernel / 2 + 2, kernel / 2 + 2);
}

// Dark pixels count as weakly masked, so the brows and lashes themselves are lifted least.
void AddLift(Plane<const uint8_t> mask, const Curve& lifts, Plane<uint8_t> luma) {
    for (int32_t y = 0; y < luma.height; ++y) {
        const uint8_t* weights = mask.Row(y);
        uint8_t* pixels = luma.Row(y);
        for (int32_t x = 0; x < luma.width; ++x)
            pixels[x] = ClampToByte(pixels[x] + lifts[std::min(weights[x], pixels[x])]);
    }
}

ZelStatus LightenUnderBrows(Allocator& allocator, const ZelImage& frame, const CorrectionFace& face, uint8_t level) {
    const int32_t margin = face.rect.width / 5;
    const Rect region = AlignToChroma(ClampInto(face.rect.GrownBy(margin, margin), SizeOf(frame)), frame.format);
    const int32_t kernel = BlurKernel(region.width);
    if (face.points[kLeftBrowInner].x < 1 || region.size().shorterSide() <= kernel) return ZEL_NO_CORRECTION;

    const FacePoints bandPoints = BandPoints(RelativeTo(face.points, region));
    const Rect window = Intersection(ReachOfBands(bandPoints, kernel), Rect::Of(region.size()));
    if (window.empty()) return ZEL_NO_CORRECTION;
    ZEL_TRY_ASSIGN(const auto bands, OwnedPlane<uint8_t>::CreateZeroed(allocator, window.size()));
    ZEL_TRY_ASSIGN(const auto mask, OwnedPlane<uint8_t>::Create(allocator, window.size()));
    const FacePoints points = RelativeTo(bandPoints, window);
    FillTriangleList(kLeftBand, points, 255, bands.view());
    FillTriangleList(kRightBand, points, 255, bands.view());
    ZEL_TRY(BoxBlurStrided(allocator, Channel<uint8_t>::Of(bands.view()), kernel, Channel<uint8_t>::Of(mask.view())));
    AddLift(mask.view(), LiftCurve(level), LumaPlane(frame).Crop(region).Crop(window));
    return ZEL_OK;
}

}  // namespace

ZelStatus RunEyebrows(const StageContext& context) {
    return CorrectEachFace(context.params, [&](CorrectionFace& face, const FaceEffectLevels& levels) {
        face.rect = LandmarkBox(face.points);
        if (levels.eybr == 0) return ZEL_NO_CORRECTION;
        return LightenUnderBrows(context.allocator, context.frame, face, levels.eybr);
    });
}

}  // namespace zel::cpudraw
