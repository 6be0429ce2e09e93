// Makes the engine's programs, through the binary shader cache, and knows where their inputs are.
#pragma once

#include <array>

#include "gl/capabilities.h"
#include "gl/program_set.h"
#include "gpudraw/draw_mode.h"
#include "gpudraw/program_catalogue.h"

namespace zel::gpudraw {

// Lengths of the uniform arrays that hold the curves of smart light and smart colour.
inline constexpr int kLightArrayLength = 300;
inline constexpr int kColorArrayLength = 256;

// How a program's full-screen draw is submitted.
enum class Tiling {
    kWhole,
    kBands,
    kYieldingBands,  // The GPU finishes each band and is then left to others, such as the preview, for a moment.
};

struct ZelDrawProgram {
    ProgramId id{};
    GLuint name = 0;  // 0 when it was not made.
    Tiling tiling = Tiling::kWhole;

    // Locations; -1 for an input that it lacks.
    GLint position = -1;
    std::array<GLint, kMaxCoordAttributes> coords{};
    std::array<GLint, kUniformCount> uniforms{};
};

class ZelDrawShaderManager {
public:
    // `cacheDirectory` is empty for the default. `retryWarning` is logged before the cache is rebuilt.
    ZelStatus InitShaders(Allocator& allocator, DrawMode mode, const gl::GlCapabilities& capabilities,
                          const char* cacheDirectory, const char* retryWarning);

    const ZelDrawProgram& operator[](ProgramId id) const { return programs_[static_cast<int>(id)]; }

    // Whether the GPU is too small for the curves as uniform arrays. Only the programs of one way are made.
    bool usesCurveTextures() const { return usesCurveTextures_; }

private:
    bool IsNeeded(ProgramId id) const;
    ZelDrawProgram GetLocations(const CatalogueEntry& entry) const;

    gl::ProgramSet set_;
    std::array<ZelDrawProgram, kProgramCount> programs_;
    bool usesCurveTextures_ = false;
};

}  // namespace zel::gpudraw
