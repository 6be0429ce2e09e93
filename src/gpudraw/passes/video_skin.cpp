// The short way, for video: the blurred skin map carries the luma to smooth towards.
#include "gpudraw/activity.h"
#include "gpudraw/frame_transfer.h"
#include "gpudraw/passes/blur.h"
#include "gpudraw/passes/level_map.h"
#include "gpudraw/passes/skin.h"

namespace zel::gpudraw {
namespace {

// The tests run from the pass mode down to the plane format, so the planes count only when the
// mode takes neither buffers nor textures. The choice must agree with what Combine binds: a plane
// format of 0 needs a program that reads one RGB source.
ProgramId CombineProgram(const PassContext& pass) {
    if (pass.mode.takesBuffers()) return ProgramId::kVideoCombineBuffer;
    if (pass.mode.takesTextures()) {
        return pass.frame.current().external() ? ProgramId::kVideoCombineExternal : ProgramId::kVideoCombineTexture;
    }
    const ZelImageFormat planes = pass.frame.planesFormat();
    if (planes == 0) return ProgramId::kVideoCombine;
    return IsSemiPlanar(planes) ? ProgramId::kVideoCombineSemiPlanar : ProgramId::kVideoCombinePlanar;
}

// One blur serves all faces: it suits the largest, and the combine holds back in the others.
Filter SkinMapBlur(const PassContext& pass) {
    // With no faces the share stays at 1, the full edge contrast; otherwise it starts at 0 and
    // rises to the largest share among the faces, so shares of 0.3 and 0.7 give 0.7.
    float share = pass.params.faces.empty() ? 1 : 0;
    for (const CorrectionFace& face : pass.params.faces) share = std::max(share, ContrastShare(pass, face));
    Filter blur = BoxBlur(kSkinMapBlurKernel);
    blur.edgeContrast = share * pass.tuning.Smoothing_Alpha_Blending_And_Color_Smoother_Edges;
    return blur;
}

ZelStatus Combine(const PassContext& pass) {
    Draw draw(pass.programs[CombineProgram(pass)], pass.frame.scratch());
    draw.Clear().Set(Uniform::kEdgeContrast, pass.tuning.Smoothing_Alpha_Blending_And_Color_Smoother_Edges);
    if (const ZelImageFormat planes = pass.frame.planesFormat(); planes != 0) {
        BindPlanes(draw, pass.resources.planes, planes);
        draw.Set(Uniform::kChromaOrder, int{planes == ZEL_IMG_NV21});
    } else {
        draw.Bind(Uniform::kSource, pass.frame.current());
    }
    SetToningInputs(pass, draw);
    return draw.Fill();
}

}  // namespace

ZelStatus DrawVideoSkin(const PassContext& pass, const ZelDrawTexture& downscaled) {
    Resources& resources = pass.resources;
    ZEL_TRY(DrawSkinMap(pass, ProgramId::kVideoSkinMap, ProgramId::kVideoSkinMask, downscaled));
    // The swap must come before the blur: the blur then reads the newer map from history and
    // overwrites the older one in skinMap. History stays unblurred for the next frame, while
    // Combine gets the blurred map.
    std::swap(resources.skinMap, resources.history);
    if (HasToning(pass.params)) resources.hasToningHistory = true;

    ZEL_TRY(
        SeparableFilter(pass.programs, SkinMapBlur(pass), resources.history, resources.temporary, resources.skinMap));
    return Combine(pass);
}

}  // namespace zel::gpudraw
