#include "common/tint.h"

#include "gpudraw/activity.h"
#include "gpudraw/passes/passes.h"

namespace zel::gpudraw {

// A failed draw fails the frame: the scratch texture that would take the frame's place holds an earlier picture.
ZelStatus ApplyTint(PassContext& pass) {
    if (!HasTint(pass.params)) return ZEL_OK;
    ZEL_TRY(ImportFrame(pass));

    const Rgb gains = TintGains(pass.params.ctemp);
    ZEL_TRY(Draw(pass.programs[ProgramId::kTint], pass.frame.scratch())
                .Bind(Uniform::kSource, pass.frame.current())
                .Set(Uniform::kGains, Vec3{UnitOf(gains.r), UnitOf(gains.g), UnitOf(gains.b)})
                .Fill());
    pass.frame.Advance();
    return ZEL_OK;
}

}  // namespace zel::gpudraw
