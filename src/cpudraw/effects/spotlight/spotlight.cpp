/*
 * Lights a face by warping a grey template onto it and blending the result into the luma as soft
 * light. ApplySpotlight works on a reduced mask: WarpTemplate fills it through a mesh laid over
 * the face, a blur softens it, and BlendLight looks up each pixel of the region in the table from
 * TabulateBlend. The frame is written only in that last step, after the allocations, so an earlier
 * failure leaves it as it was.
 */
#include "cpudraw/effects/spotlight/spotlight.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "common/fixed_point.h"
#include "cpudraw/effects/spotlight/light_template.h"
#include "cpudraw/effects/spotlight/spotlight_mesh.h"
#include "cpudraw/effects/working_scale.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/mask_walk.h"
#include "cpudraw/imaging/masked_curves.h"

namespace zel::cpudraw {
namespace {

// The power of two by which the mask is reduced: for a large frame, and for a large face.
int32_t MaskScale(Size frame, const FacePoints& face) {
    constexpr uint32_t kLeastEyeWidth = 50;
    constexpr uint32_t kMostFaceReduction = 4;
    const Point eye = face[kLeftEyeOuter] - face[kLeftEyeInner];
    // The larger of the two spans also serves a tilted face. A width of 170 gives 3, rounded down
    // to 2; below 100 the face asks for no reduction, and from 200 on for 4.
    const auto eyeWidth = static_cast<uint32_t>(std::max(std::abs(eye.x), std::abs(eye.y)));
    const uint32_t faceReduction = std::bit_floor(std::clamp(eyeWidth / kLeastEyeWidth, 1u, kMostFaceReduction));
    return AffordableScale(frame, static_cast<int32_t>(faceReduction));
}

uint8_t SampleLight(Plane<const uint8_t> light, PositionQ16 position) {
    // Interpolates in Q16: 100 and 200 at a fraction of 16384 give 125.
    const auto between = [](int32_t first, int32_t second, int64_t fraction) {
        return RoundShift(first * 65536 + static_cast<int32_t>(fraction & 65535) * (second - first), 16);
    };
    // The next column and the next row are read too, so the caller must check CanBeSampled first.
    const uint8_t* upper = &light.At(position.pixel().x, position.pixel().y);
    const uint8_t* lower = upper + light.stride;
    return static_cast<uint8_t>(
        between(between(upper[0], upper[1], position.x), between(lower[0], lower[1], position.x), position.y));
}

void WarpTemplate(Plane<const uint8_t> light, const SpotlightMeshPoints& points, Plane<uint8_t> mask) {
    const SpotlightMeshPoints reference = SpotlightMeshOver(kReferenceFace);
    // Pixels outside the mesh, or whose source cannot be sampled, keep this value.
    FillPlane(mask, kNeutralLight);
    MeshWalker walker({kSpotlightTriangles, points, reference, light.size()}, mask.size());
    while (const std::optional<MeshRun> run = walker.Next()) {
        uint8_t* row = mask.Row(run->y);
        // A tip is a single pixel, at columns.last, and is mapped from the corners of its triangle
        // instead of through SourceAt.
        if (run->isTip) {
            const Point tip{run->columns.last, run->y};
            row[tip.x] = SampleTriangleBilinear(CornersOf(run->triangle, points), CornersOf(run->triangle, reference),
                                                tip, light)
                             .value_or(kNeutralLight);
            continue;
        }
        for (int32_t x = run->columns.first; x <= run->columns.last; ++x) {
            const PositionQ16 source = run->SourceAt(x);
            if (source.CanBeSampled(light.size())) row[x] = SampleLight(light, source);
        }
    }
}

// Both are 0 to 1. Light below a half darkens towards the square, and above it lightens towards the root.
uint8_t SoftLight(float luma, float light) {
    // The branches meet at a half, where both give the luma itself. A light of 0 gives the full
    // square, and 1 the full root.
    const double lit = light <= 0.5f ? 255 * (2 * luma * light + luma * luma * (1 - 2 * light))
                                     : 255 * (std::sqrt(double{luma}) * (2 * light - 1) + 2 * luma * (1 - light));
    return ClampToByte(static_cast<int32_t>(lit));
}

// The new luma for each light (row) and old luma (column). It is rounded, so that neutral light changes nothing and
// the region shows no edge.
void TabulateBlend(int32_t strength, Plane<uint8_t> blend) {
    for (int32_t light = 0; light < blend.height; ++light) {
        for (int32_t luma = 0; luma < blend.width; ++luma) {
            const int32_t lit = SoftLight(static_cast<float>(luma) / 255, static_cast<float>(light) / 255);
            // At strength 51, a luma of 100 that soft light would bring to 150 becomes 28177 / 255
            // = 110, a fifth of the way.
            blend.At(luma, light) = static_cast<uint8_t>((luma * (255 - strength) + lit * strength + 127) / 255);
        }
    }
}

void BlendLight(const MaskWalk& walk, Plane<const uint8_t> blend, Plane<uint8_t> luma) {
    walk.ForEachRun([&](Point start, std::span<const uint8_t> lights) {
        uint8_t* pixels = &luma.At(start.x, start.y);
        // The table has 256 rows and columns, so no pair of bytes can index outside it.
        for (size_t i = 0; i < lights.size(); ++i) pixels[i] = blend.At(pixels[i], lights[i]);
    });
}

}  // namespace

ZelStatus ApplySpotlight(Allocator& allocator, const ZelImage& frame, const FacePoints& face,
                         const Spotlight& spotlight) {
    // BlendLight steps through the luma byte by byte, so the luma needs a plane of its own.
    if (PlaneCountOf(frame.format) == 1) return ZEL_NOT_SUPPORTED;
    const int32_t scale = MaskScale(SizeOf(frame), face);
    const Rect maskBounds = Reduced(Rect::Of(SizeOf(frame)), scale);

    const SpotlightMeshPoints points = SpotlightMeshOver(Reduced(face, scale));
    const Rect box = BoundingBox(points);
    // Runs include their last column, so the box gets one more column and row before it is cut to
    // the mask.
    const Rect meshBox = Intersection({box.x, box.y, box.width + 1, box.height + 1}, maskBounds);
    const Rect region = CurveRegion(frame, AlignToChroma(Enlarged(meshBox, scale), frame.format));
    if (region.empty()) return ZEL_NO_CORRECTION;

    ZEL_TRY_ASSIGN(const OwnedPlane<uint8_t> mask, OwnedPlane<uint8_t>::Create(allocator, maskBounds.size()));
    WarpTemplate(spotlight.light, points, mask.view());
    // Measured against the mask's longer side, so the same softness covers the same share of the
    // picture at any scale.
    const auto kernel = static_cast<int32_t>(maskBounds.size().longerSide() * spotlight.softness);
    ZEL_TRY(
        BlurGrayRoi(allocator, mask.view(), Intersection(Reduced(region, scale).GrownBy(1, 1), maskBounds), kernel));

    ZEL_TRY_ASSIGN(const OwnedPlane<uint8_t> blend, OwnedPlane<uint8_t>::Create(allocator, {256, 256}));
    TabulateBlend(spotlight.strength, blend.view());
    // The scale is a power of two, so its trailing zeros are the shift between frame pixels and
    // mask cells.
    const int shift = std::countr_zero(static_cast<uint32_t>(scale));
    BlendLight({mask.view(), shift, region, MaskWalk::LastCellRow::kLevel}, blend.view(), LumaPlane(frame));
    return ZEL_OK;
}

}  // namespace zel::cpudraw
