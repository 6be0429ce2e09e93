// Each region is blurred twice, coarsely and finely, at the working size, and then lifted under the under-eye mask.
#include "common/fixed_point.h"
#include "gpudraw/activity.h"
#include "gpudraw/passes/passes.h"

namespace zel::gpudraw {
namespace {

constexpr float kRegionInset = 0.8f;  // As in region_inset.glsl.

// A region is this many times as wide as the blurs reach to either side.
constexpr int kCoarseReachesPerWidth = 10;
constexpr int kFineReachesPerWidth = 200;
constexpr int kShortestKernel = 3;

// The region is wider than the mask.
constexpr Quad kMaskCoords = {{{-0.2f, 0}, {1.2f, 0}, {1.2f, 1}, {-0.2f, 1}}};

Quad CornerCoords(const EyeRegionItem& region, Size frameSize) {
    Quad coords;
    std::ranges::transform(region.corners, coords.begin(), [=](Point corner) { return CoordOf(corner, frameSize); });
    return coords;
}

// region_gather.vert tells what these are for.
Quad MirroredCoords(const EyeRegionItem& region, Size frameSize) {
    const auto& [first, second, third, fourth] = region.corners;
    const Point sum = first + second + third + fourth;
    const auto mirror = [](int32_t corner, int32_t centre) {
        return SaturatingCast(static_cast<float>(centre) + kRegionInset * static_cast<float>(centre - corner));
    };
    Quad coords;
    std::ranges::transform(region.corners, coords.begin(), [&](Point corner) {
        return CoordOf({mirror(corner.x, sum.x / 4), mirror(corner.y, sum.y / 4)}, frameSize);
    });
    return coords;
}

// In texels of the working size.
int KernelOf(const PassContext& pass, int reach) {
    return std::clamp(((2 * reach + 1) >> pass.resources.downscaleLevel) | 1, kShortestKernel, kLongestKernel);
}

ZelStatus DrawRegionFilterPass(const PassContext& pass, Draw draw, const ZelDrawTexture& source, Vec2 direction) {
    const Size frameSize = pass.frame.scratch().size;
    draw.Bind(Uniform::kSource, source).Set(Uniform::kDirection, direction);
    for (const EyeRegionItem& region : pass.params.regions) {
        const int width = static_cast<int>(IntSqrt(SquaredDistance(region.corners[0], region.corners[1])));
        draw.Set(Uniform::kCoarseKernel, KernelOf(pass, width / kCoarseReachesPerWidth))
            .Set(Uniform::kFineKernel, KernelOf(pass, width / kFineReachesPerWidth))
            .Submit({GL_TRIANGLE_FAN, PositionsOf(CornerCoords(region, frameSize)), MirroredCoords(region, frameSize)});
    }
    return draw.Finish();
}

// Leaves the blurs in the regions' own places in the downscaled texture.
ZelStatus FilterRegions(const PassContext& pass) {
    ZEL_TRY_ASSIGN(const ZelDrawTexture source, DownscaledFrame(pass, pass.mode.takesTextures()));
    const Resources& resources = pass.resources;
    const Vec2 texel = TexelOf(source.size);
    // Taps at the very edge of a small region must not pick up what an earlier frame left.
    ZEL_TRY(DrawRegionFilterPass(pass, Draw(pass.programs[ProgramId::kRegionFilterAcross], resources.temporary).Clear(),
                                 source, {texel.x, 0}));
    return DrawRegionFilterPass(pass, Draw(pass.programs[ProgramId::kRegionFilterDown], resources.downscaled),
                                resources.temporary, {0, texel.y});
}

ProgramId BlendProgram(const PassContext& pass, const ZelDrawTexture& source) {
    if (!pass.mode.takesTextures()) return ProgramId::kRegionBlend;
    return source.external() ? ProgramId::kRegionBlendExternal : ProgramId::kRegionBlendTexture;
}

ZelStatus BlendRegions(const PassContext& pass, const Retouch& retouch) {
    Draw draw(pass.programs[BlendProgram(pass, retouch.source)], retouch.target);
    draw.Bind(Uniform::kSource, retouch.source)
        .Bind(Uniform::kMask, pass.resources.underEyeMask)
        .Bind(Uniform::kFiltered, pass.resources.downscaled);
    for (const EyeRegionItem& region : pass.params.regions) {
        const Quad corners = CornerCoords(region, retouch.target.size);
        draw.Set(Uniform::kLevel, UnitOf(region.level))
            .Set(Uniform::kMeanLuma, UnitOf(static_cast<uint8_t>(region.meanLuma)))
            .Set(Uniform::kWeight, static_cast<float>(region.weight))
            .Submit({GL_TRIANGLE_FAN, PositionsOf(corners), corners, kMaskCoords});
    }
    return draw.Finish();
}

}  // namespace

ZelStatus ApplyFaceRegionPass(PassContext& pass) {
    if (!HasRegions(pass.params)) return ZEL_OK;
    ZEL_TRY(FilterRegions(pass));

    Rect area = BoundingBox(pass.params.regions[0].corners);
    for (const EyeRegionItem& region : pass.params.regions) area = Union(area, BoundingBox(region.corners));
    ZEL_TRY_ASSIGN(const Retouch retouch, BeginRetouch(pass, area));
    return BlendRegions(pass, retouch);
}

}  // namespace zel::gpudraw
