/*
 * Brings the frame to where a pass can read it: into a frame texture, into a second texture for
 * partial redraws, or down to the working size. ImportFrame is the step that leaves the caller's
 * texture, and it tells the chain so only after its draw has succeeded.
 */
#include "gpudraw/passes/pass.h"

namespace zel::gpudraw {
namespace {

ZelStatus DrawFrame(const PassContext& pass, ProgramId program, const ZelDrawTexture& target) {
    return Draw(pass.programs[program], target).Clear().Bind(Uniform::kSource, pass.frame.current()).Fill();
}

}  // namespace

Result<Retouch> BeginRetouch(PassContext& pass, const Rect& area) {
    constexpr int kFilterReach = 2;
    // Both are copied before the import, which swaps the chain's textures and forgets the
    // caller's.
    const ZelDrawTexture frame = pass.frame.current();
    const ZelDrawTexture scratch = pass.frame.scratch();
    const bool inCallersTexture = pass.frame.inCallersTexture();
    ZEL_TRY(ImportFrame(pass));
    // The pass will redraw part of the current texture, so a reduced copy no longer matches it.
    pass.frame.ChangedInPlace();
    // The import has put the whole frame into `scratch`, now the current texture, and the caller's
    // texture still holds the old pixels, so no second copy is needed.
    if (inCallersTexture) return Retouch{frame, scratch};

    const Rect copied = Intersection(area.GrownBy(kFilterReach, kFilterReach), Rect::Of(frame.size));
    const Quad coords = CoordsOf(copied, frame.size);
    // Nothing is cleared: outside `copied` the scratch texture keeps older content, which the pass
    // must not read.
    ZEL_TRY(Draw(pass.programs[ProgramId::kCopy], scratch)
                .Bind(Uniform::kSource, frame)
                .Submit({GL_TRIANGLE_FAN, PositionsOf(coords), coords})
                .Finish());
    return Retouch{scratch, frame};
}

ZelStatus ImportFrame(PassContext& pass) {
    if (!pass.frame.inCallersTexture()) return ZEL_OK;
    ZEL_TRY(DrawFrame(pass, CopyProgramFor(pass.frame.current()), pass.frame.scratch()));
    // The pixels are the same, so a reduced copy stays valid.
    pass.frame.AdvanceUnchanged();
    return ZEL_OK;
}

Result<ZelDrawTexture> DownscaledFrame(const PassContext& pass, bool averaged) {
    // Used whatever `averaged` says. A frame that is only in the planes must end here, since
    // current() does not hold it.
    if (pass.frame.downscaled()) return *pass.frame.downscaled();

    const ZelDrawTexture& frame = pass.frame.current();
    const ProgramId averaging = frame.external() ? ProgramId::kDownscaleExternal : ProgramId::kDownscale;
    const ZelDrawTexture downscaled = pass.resources.downscaled;
    ZEL_TRY(DrawFrame(pass, averaged ? averaging : CopyProgramFor(frame), downscaled));
    return downscaled;
}

}  // namespace zel::gpudraw
