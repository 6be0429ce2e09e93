#include "gpudraw/passes/pass.h"

namespace zel::gpudraw {
namespace {

ZelStatus DrawFrame(const PassContext& pass, ProgramId program, const ZelDrawTexture& target) {
    return Draw(pass.programs[program], target).Clear().Bind(Uniform::kSource, pass.frame.current()).Fill();
}

}  // namespace

ZelStatus CopyFrameToScratch(const PassContext& pass) {
    return DrawFrame(pass, CopyProgramFor(pass.frame.current()), pass.frame.scratch());
}

ZelStatus ImportFrame(PassContext& pass) {
    if (!pass.frame.inCallersTexture()) return ZEL_OK;
    ZEL_TRY(CopyFrameToScratch(pass));
    pass.frame.AdvanceUnchanged();
    return ZEL_OK;
}

Result<ZelDrawTexture> DownscaledFrame(const PassContext& pass) {
    if (pass.frame.downscaled()) return *pass.frame.downscaled();

    const ZelDrawTexture& frame = pass.frame.current();
    ProgramId program = CopyProgramFor(frame);
    if (pass.mode.takesTextures() && !pass.mode.smoothsAsStill()) {
        program = frame.external() ? ProgramId::kDownscaleExternal : ProgramId::kDownscale;
    }
    const ZelDrawTexture downscaled = pass.resources.downscaled;
    ZEL_TRY(DrawFrame(pass, program, downscaled));
    return downscaled;
}

}  // namespace zel::gpudraw
