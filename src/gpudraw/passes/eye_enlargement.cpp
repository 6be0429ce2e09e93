/*
 * Redraws the square around each eye circle straight into the frame, reading the old pixels from a
 * second texture. BeginRetouch gets the union of the squares, so that the source holds all that
 * lies under them.
 */
#include "common/fixed_point.h"
#include "gpudraw/activity.h"
#include "gpudraw/passes/passes.h"

namespace zel::gpudraw {
namespace {

// Grows an empty rectangle at the centre, so a radius of 10 gives a square with sides of 20.
Rect SquareOf(const EyeCircleItem& circle) {
    return Rect::At(circle.centre, {}).GrownBy(circle.radius, circle.radius);
}

}  // namespace

ZelStatus ApplyCirclePass(PassContext& pass) {
    if (!HasCircles(pass.params)) return ZEL_OK;
    Rect area = SquareOf(pass.params.circles[0]);
    for (const EyeCircleItem& circle : pass.params.circles) area = Union(area, SquareOf(circle));
    ZEL_TRY_ASSIGN(const Retouch retouch, BeginRetouch(pass, area));

    const auto& [source, target] = retouch;
    // The source may still be the caller's own texture, hence the external variant.
    Draw draw(pass.programs[source.external() ? ProgramId::kEnlargeEyeExternal : ProgramId::kEnlargeEye], target);
    draw.Bind(Uniform::kSource, source).Set(Uniform::kTargetSize, target.size);
    for (const EyeCircleItem& circle : pass.params.circles) {
        if (circle.radius <= 0) continue;
        // These coordinates serve as positions and as texture coordinates, so each corner reads
        // the place it is drawn to.
        const Quad square = CoordsOf(SquareOf(circle), target.size);
        draw.Set(Uniform::kStrength, int{ClampToByte(SaturatingCast(circle.weight * circle.level))})
            .Set(Uniform::kRadius, static_cast<float>(circle.radius))
            .Set(Uniform::kCentre, Vec2{static_cast<float>(circle.centre.x), static_cast<float>(circle.centre.y)})
            .Submit({GL_TRIANGLE_FAN, PositionsOf(square), square});
    }
    // No Advance() here, because the target already is the current texture.
    return draw.Finish();
}

}  // namespace zel::gpudraw
