/*
 * Runs a separable filter as two one-dimensional draws, across into a temporary texture and then
 * down into the target. The programs come from the Filter, which BoxBlur fills for a given length.
 */
#include "gpudraw/passes/blur.h"

#include "common/fixed_point.h"

namespace zel::gpudraw {
namespace {

ZelStatus DrawFilterPass1D(const ZelDrawProgram& program, const Filter& filter, const ZelDrawTexture& source,
                           int sourceLength, const ZelDrawTexture& target) {
    return Draw(program, target)
        .PartOf(filter.step)
        .Clear()
        .Bind(Uniform::kSource, source)
        .Set(Uniform::kSourceLength, sourceLength)
        .Set(Uniform::kKernel, filter.kernel)
        .Set(Uniform::kEdgeContrast, filter.edgeContrast)
        .Fill();
}

}  // namespace

int OddKernel(float share, int side) {
    // Setting the lowest bit makes the length odd, so that the kernel has a centre: 0.125 of 64 is
    // 8 and becomes 9. Zero or a negative share gives 1.
    return std::clamp(SaturatingCast(share * static_cast<float>(side)), 0, kLongestKernel) | 1;
}

// The common lengths have programs with unrolled loops.
Filter BoxBlur(int kernel) {
    switch (kernel) {
        case 5:
            return {ProgramId::kBlur5Across, ProgramId::kBlur5Down, kernel};
        case 7:
            return {ProgramId::kBlur7Across, ProgramId::kBlur7Down, kernel};
        case 9:
            return {ProgramId::kBlur9Across, ProgramId::kBlur9Down, kernel};
        default:
            return {ProgramId::kBlurAcross, ProgramId::kBlurDown, kernel};
    }
}

ZelStatus SeparableFilter(const ZelDrawShaderManager& programs, const Filter& filter, const ZelDrawTexture& source,
                          const ZelDrawTexture& temporary, const ZelDrawTexture& target) {
    // The second pass measures the temporary, not the source. The temporary must differ from both
    // other textures, as each pass reads one while drawing another.
    ZEL_TRY(DrawFilterPass1D(programs[filter.across], filter, source, source.size.width, temporary));
    return DrawFilterPass1D(programs[filter.down], filter, temporary, temporary.size.height, target);
}

}  // namespace zel::gpudraw
