#include "common/fixed_point.h"
#include "gpudraw/activity.h"
#include "gpudraw/passes/passes.h"

namespace zel::gpudraw {

ZelStatus ApplyCirclePass(PassContext& pass) {
    if (!HasCircles(pass.params)) return ZEL_OK;
    ZEL_TRY(CopyFrameToScratch(pass));

    const ZelDrawTexture& source = pass.frame.current();
    const ZelDrawTexture& target = pass.frame.scratch();
    Draw draw(pass.programs[source.external() ? ProgramId::kEnlargeEyeExternal : ProgramId::kEnlargeEye], target);
    draw.Bind(Uniform::kSource, source).Set(Uniform::kTargetSize, target.size);
    for (const EyeCircleItem& circle : pass.params.circles) {
        if (circle.radius <= 0) continue;
        const Quad square = CoordsOf(Rect::At(circle.centre, {}).GrownBy(circle.radius, circle.radius), target.size);
        draw.Set(Uniform::kStrength, int{ClampToByte(SaturatingCast(circle.weight * circle.level))})
            .Set(Uniform::kRadius, static_cast<float>(circle.radius))
            .Set(Uniform::kCentre, Vec2{static_cast<float>(circle.centre.x), static_cast<float>(circle.centre.y)})
            .Submit({GL_TRIANGLE_FAN, PositionsOf(square), square});
    }
    ZEL_TRY(draw.Finish());
    pass.frame.Advance();
    return ZEL_OK;
}

}  // namespace zel::gpudraw
