/*
 * Finds an iris as a circle in image pixels and centres a picture's eye circles on it. LocateIris
 * is a chain in which each step feeds the next and the first failure ends it; all steps but the
 * last work in the patch's coordinates. MoveCirclesOntoIrises runs it for both eyes of a face
 * before it writes either circle.
 */
#include "cpuengine/iris/iris_detection.h"

#include <algorithm>

#include "common/image.h"
#include "cpuengine/iris/eye_patch.h"
#include "cpuengine/iris/iris_boundary.h"
#include "cpuengine/iris/iris_span.h"

namespace zel::cpuengine {

Result<Circle> LocateIris(Allocator& allocator, Channel<const uint8_t> luma, const Rect& eyeBox, int32_t roll) {
    ZEL_TRY_ASSIGN(const EyePatch patch, EyePatch::Cut(allocator, luma, eyeBox, roll));
    ZEL_TRY_ASSIGN(const IrisSpan span, FindIrisSpan(patch.band()));
    ZEL_TRY_ASSIGN(const IrisBoundary boundary, TraceIrisBoundary(patch.band(), patch.darkestRow(), span));
    ZEL_TRY_ASSIGN(Circle circle, FitCircle(boundary));

    // Two short arcs say little about the height of their centre.
    const Rect traced = BoundingBox(boundary);
    // The limits are band coordinates, so this has to come before ToImage. The height may not
    // leave the rows in which edges were traced.
    circle.centre = {std::clamp(circle.centre.x, 0, kPatchWidth),
                     std::clamp(circle.centre.y, traced.y, traced.bottom())};
    return Circle{patch.ToImage(circle.centre), patch.ToImage(circle.radius)};
}

ZelStatus MoveCirclesOntoIrises(Allocator& allocator, const ZelImage& image, std::span<const EyeKey> circleOwners,
                                CorrectionParams& params) {
    if (!IsWellFormed(image)) return ZEL_NOT_FOUND;
    const Channel<const uint8_t> luma = ChannelsOf(image).y;
    const size_t circleCount = std::min(circleOwners.size(), params.circles.size());

    // The circles stand in pairs in the order of the faces, but a face whose eyes leave the image has none.
    ZelStatus status = ZEL_NOT_FOUND;
    // `pair + 1` leaves out an odd circle at the end. The face comes from the circle's owner, not
    // from `pair / 2`: if face 0 has no circles, pair 0 belongs to face 1.
    for (size_t pair = 0; pair + 1 < circleCount && circleOwners[pair].face < params.faces.size(); pair += 2) {
        const CorrectionFace& face = params.faces[circleOwners[pair].face];
        const auto locate = [&](const Rect& eye) {
            return LocateIris(allocator, luma, AlignToChroma(eye, image.format), face.roll);
        };
        const std::array irises = {locate(face.eyes[0]), locate(face.eyes[1])};
        // One missing iris leaves both circles as they were, and the next pair is still tried.
        if (!irises[0].ok() || !irises[1].ok()) continue;
        for (size_t eye = 0; eye < irises.size(); ++eye) {
            params.circles[pair + eye].centre = irises[eye]->centre;
            params.circles[pair + eye].radius = 2 * irises[eye]->radius;
        }
        status = ZEL_OK;
    }
    return status;
}

}  // namespace zel::cpuengine
