/*
 * Makes the programs that this GPU needs and records where their inputs are. InitShaders first
 * chooses how curves reach the shaders, because IsNeeded depends on that choice. It then gathers
 * the sources, has the program set make them, and fills a table indexed by program id with what
 * GetLocations finds. Programs that are not needed keep name 0 in that table.
 */
#include "gpudraw/shader_manager.h"

#include "common/log.h"
#include "common/static_vector.h"

namespace zel::gpudraw {
namespace {

constexpr gl::ProgramLibrary kLibrary{kZelDrawVersion, "zelglinfo.bin", "/.qz/zel", kProgramCount};

// A driver may give each array element a vector of its own, and the two strengths need theirs.
constexpr int kVectorsForCurveArrays = kLightArrayLength + kColorArrayLength + 2;

constexpr const char* kCoordNames[kMaxCoordAttributes] = {"aCoord1", "aCoord2", "aCoord3"};

}  // namespace

ZelStatus ZelDrawShaderManager::InitShaders(Allocator& allocator, DrawMode mode, const gl::GlCapabilities& capabilities,
                                            const char* cacheDirectory, const char* retryWarning) {
    // The arrays need 300 + 256 + 2 = 558 vectors. A GPU that offers exactly 558 still gets
    // arrays; one that offers 224 gets textures.
    usesCurveTextures_ = capabilities.maxFragmentUniformVectors < kVectorsForCurveArrays;

    StaticVector<gl::ProgramSource, kProgramCount> sources;
    for (const CatalogueEntry& entry : ProgramCatalogue()) {
        // Each source carries its id, since skipped entries make its place in the list differ from
        // its number.
        if (IsNeeded(entry.id)) sources.push_back({static_cast<int>(entry.id), entry.vertex.text, entry.fragment});
    }
    ZEL_TRY_ASSIGN(set_, gl::ProgramSet::InitShaders(allocator, {.library = kLibrary,
                                                                 .sources = sources,
                                                                 .cacheDirectory = cacheDirectory,
                                                                 .capabilities = capabilities,
                                                                 .regenerate = (mode.flags & kDrawRebuildCache) != 0,
                                                                 .retryWarning = retryWarning}));
    // A second pass, because locations can be asked for only once the set holds the programs.
    for (const CatalogueEntry& entry : ProgramCatalogue()) {
        if (IsNeeded(entry.id)) programs_[static_cast<int>(entry.id)] = GetLocations(entry);
    }

    // Has to follow the loop above, which overwrites whole table entries and would reset the
    // tiling to kWhole. Programs that came from the cache are drawn whole even when the flag is
    // set.
    if ((mode.flags & kDrawTiled) && !set_.fromCache()) {
        ZEL_LOGI("ZEL GPU: Internal flag 1 activated");
        programs_[static_cast<int>(ProgramId::kStillCombine)].tiling =
            mode.still() ? Tiling::kYieldingBands : Tiling::kBands;
    }
    return ZEL_OK;
}

bool ZelDrawShaderManager::IsNeeded(ProgramId id) const {
    switch (id) {
        case ProgramId::kCurveArrays:
        case ProgramId::kCurveArraysTexture:
            return !usesCurveTextures_;
        case ProgramId::kCurveTextures:
        case ProgramId::kCurveTexturesTexture:
            return usesCurveTextures_;
        default:
            return true;
    }
}

ZelDrawProgram ZelDrawShaderManager::GetLocations(const CatalogueEntry& entry) const {
    const int id = static_cast<int>(entry.id);
    ZelDrawProgram program{.id = entry.id, .name = set_[id], .position = set_.AttribLocation(id, "aPosition")};
    for (int i = 0; i < kMaxCoordAttributes; ++i) {
        // The stage's count selects the first names: with two coordinates, aCoord1 and aCoord2 are
        // looked up and the third stays -1.
        program.coords[i] = i < entry.vertex.coordAttributes ? set_.AttribLocation(id, kCoordNames[i]) : -1;
    }
    const UniformSet uniforms = entry.uniforms | SetOf(Uniform::kMatrix);
    for (int i = 0; i < kUniformCount; ++i) {
        const auto uniform = static_cast<Uniform>(i);
        // Only listed uniforms are looked up. The others get -1, a location at which GL silently
        // ignores a value, so one that is missing from the catalogue never reaches its shader.
        program.uniforms[i] = uniforms & SetOf(uniform) ? set_.UniformLocation(id, NameOf(uniform)) : -1;
    }
    return program;
}

}  // namespace zel::gpudraw
