/*
 * Runs the deflash steps in order and stops early when there is nothing to repair. Faces with a
 * box are collected, their skin yields a map of highlights, and that map is cleared over eyes and
 * mouth, spread into strengths and handed to the repair. The list of faces travels along, and each
 * step reads what earlier ones stored in it.
 */
#include "cpudraw/effects/deflash/deflash.h"

#include <algorithm>

#include "common/image.h"
#include "cpudraw/effects/deflash/feature_exclusion.h"
#include "cpudraw/effects/deflash/highlights.h"
#include "cpudraw/effects/deflash/repair.h"
#include "cpudraw/effects/deflash/skin_region.h"
#include "cpudraw/effects/deflash/strength_map.h"

namespace zel::cpudraw {
namespace {

using namespace deflash;

ZelStatus CheckFormat(ZelImageFormat format) {
    switch (format) {
        case ZEL_IMG_NV12:
        case ZEL_IMG_NV21:
        case ZEL_IMG_I420:
        case ZEL_IMG_422_PLANAR:
        case ZEL_IMG_444_PLANAR:
        case ZEL_IMG_YUYV:
        case ZEL_IMG_UYVY:
            return ZEL_OK;
        default:
            return ZEL_NOT_IMPLEMENTED;
    }
}

// On the half grid.
Result<OwnedPlane<uint8_t>> FindShine(const FaceEffectContext& context, Faces& faces) {
    ZEL_TRY_ASSIGN(const OwnedPlane<uint8_t> skin, FindSkin(context, faces));
    return MarkHighlights(context, skin.view(), faces);
}

}  // namespace

ZelStatus ApplyDeflash(const FaceEffectContext& context, uint8_t level, uint32_t sharpening) {
    Faces faces;
    // Each entry points into the context's faces, which therefore have to outlive the list.
    for (const FaceEffectFace& face : context.faces) {
        if (!face.box.empty()) faces.push_back({.geometry = &face, .head = ComputeRotatedFaceBox(face, context.large)});
    }
    // This also covers an empty list. It comes before the format check, so a frame without usable
    // eyes gives ZEL_NO_CORRECTION in any format.
    if (std::ranges::none_of(faces, &Face::hasEyes)) return ZEL_NO_CORRECTION;
    ZEL_TRY(CheckFormat(context.frame.format));

    ZEL_TRY_ASSIGN(const OwnedPlane<uint8_t> map, FindShine(context, faces));
    if (std::ranges::none_of(faces, &Face::shines)) return ZEL_OK;

    // The one map holds the highlights first and the strength of the repair afterwards.
    const Spread spread = PlanSpread(context, faces);
    // Features have to be cleared before the spreading, which works on whatever highlights are
    // left in the map.
    ZEL_TRY(ExcludeFeatures(context, faces, spread.HalfGridBox(), map.view()));
    ZEL_TRY(SpreadHighlights(context.allocator, spread, level, map.view()));
    return RepairFaces(context, faces, map.view(), sharpening);
}

}  // namespace zel::cpudraw
