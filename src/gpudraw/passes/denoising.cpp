/*
 * Denoises a still in two draws over the whole frame, one along its height and one along its
 * width, each from the current texture into the scratch texture.
 */
#include "gpudraw/passes/passes.h"

namespace zel::gpudraw {
namespace {

ZelStatus DrawDnFilterPass(PassContext& pass, ProgramId program, int sourceLength) {
    ZEL_TRY(Draw(pass.programs[program], pass.frame.scratch())
                .Clear()
                .Bind(Uniform::kSource, pass.frame.current())
                .Set(Uniform::kSourceLength, sourceLength)
                .Set(Uniform::kStrength, UnitOf(pass.params.dn))
                .Fill());
    // The next draw has to read this one's result, so the textures swap here.
    pass.frame.Advance();
    return ZEL_OK;
}

}  // namespace

ZelStatus ApplyDenoising(PassContext& pass) {
    if (!pass.mode.still() || pass.params.dn == 0) return ZEL_OK;
    ZEL_TRY(ImportFrame(pass));
    // Read after the import, when current() is a frame texture and no longer the caller's.
    const Size size = pass.frame.current().size;
    ZEL_TRY(DrawDnFilterPass(pass, ProgramId::kDenoiseDown, size.height));
    return DrawDnFilterPass(pass, ProgramId::kDenoiseAcross, size.width);
}

}  // namespace zel::gpudraw
