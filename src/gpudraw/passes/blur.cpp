#include "gpudraw/passes/blur.h"

#include "common/fixed_point.h"

namespace zel::gpudraw {
namespace {

// The common lengths have programs with unrolled loops.
FilterPair BlurPrograms(int kernel) {
    switch (kernel) {
        case 5:
            return {ProgramId::kBlur5Across, ProgramId::kBlur5Down};
        case 7:
            return {ProgramId::kBlur7Across, ProgramId::kBlur7Down};
        case 9:
            return {ProgramId::kBlur9Across, ProgramId::kBlur9Down};
        default:
            return {ProgramId::kBlurAcross, ProgramId::kBlurDown};
    }
}

ZelStatus DrawFilterPass1D(const ZelDrawProgram& program, int kernel, const ZelDrawTexture& source, int sourceLength,
                           const ZelDrawTexture& target) {
    return Draw(program, target)
        .Clear()
        .Bind(Uniform::kSource, source)
        .Set(Uniform::kSourceLength, sourceLength)
        .Set(Uniform::kKernel, kernel)
        .Fill();
}

}  // namespace

int OddKernel(float share, int side) {
    return std::clamp(SaturatingCast(share * static_cast<float>(side)), 0, kLongestKernel) | 1;
}

ZelStatus SeparableBlur(const ZelDrawShaderManager& programs, int kernel, const ZelDrawTexture& source,
                        const ZelDrawTexture& temporary, const ZelDrawTexture& target) {
    return SeparableFilter(programs, BlurPrograms(kernel), kernel, source, temporary, target);
}

ZelStatus SeparableFilter(const ZelDrawShaderManager& programs, FilterPair filter, int kernel,
                          const ZelDrawTexture& source, const ZelDrawTexture& temporary, const ZelDrawTexture& target) {
    ZEL_TRY(DrawFilterPass1D(programs[filter.across], kernel, source, source.size.width, temporary));
    return DrawFilterPass1D(programs[filter.down], kernel, temporary, temporary.size.height, target);
}

}  // namespace zel::gpudraw
