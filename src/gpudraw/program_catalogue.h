// The engine's programs: their ids, their shaders and their inputs.
#pragma once

#include <cstdint>
#include <span>

namespace zel::gpudraw {

// The numbers are those of the records in the binary shader cache. "Across" filters along the width, "down" along the
// height. Programs that differ only in the input mode that they serve may share their shaders.
enum class ProgramId {
    kNv21ToRgb = 0,
    kPlanarToRgb = 1,
    kCopyToOutput = 2,
    kDownscale = 3,
    kCopyExternal = 4,
    kDownscaleExternal = 5,
    kCopy = 6,
    kNv12ToRgb = 7,
    kFill = 8,
    kVideoSkinMask = 9,
    kBlur5Across = 10,
    kBlur5Down = 11,
    kVideoSkinMap = 12,
    kVideoCombineExternal = 13,
    kVideoCombineBuffer = 14,
    kVideoCombineTexture = 15,
    kEnlargeEye = 16,
    kEnlargeEyeExternal = 17,
    kRegionFilterAcross = 18,
    kRegionFilterDown = 19,
    kRegionBlend = 20,
    kRegionBlendExternal = 21,
    kBlur9Across = 22,
    kBlur9Down = 23,
    kCurveArraysTexture = 24,
    kCurveTexturesTexture = 25,
    kCurveArrays = 26,
    kCurveTextures = 27,
    kRegionBlendTexture = 28,
    kGuidedPrepare = 29,
    kGuidedBoxAcross = 30,
    kGuidedBoxDown = 31,
    kBlurAcross = 32,
    kBlurDown = 33,
    kGuidedCoefficients = 34,
    kGuidedApply = 35,
    kAlphaBlend = 36,
    kStillCombine = 37,
    kStillSkinMask = 38,
    kStillSkinMap = 39,
    kPackLuma = 40,
    kRepackPairs = 41,
    kRepackU = 42,
    kRepackV = 43,
    kPackVu = 44,
    kPackU = 45,
    kPackV = 46,
    kPackUv = 47,
    kVideoCombine = 48,
    kVideoCombineSemiPlanar = 49,
    kVideoCombinePlanar = 50,
    kColorMatrix = 51,
    kBlur7Across = 52,
    kBlur7Down = 53,
    kCombineBlurs = 54,
    kStillCombineSync = 55,
    kDenoiseAcross = 56,
    kDenoiseDown = 57,
    kTint = 58,
};
inline constexpr int kProgramCount = 59;

// Every uniform that some program has. kName is uName in the shaders, which say what it means.
enum class Uniform {
    kAxes,
    kCentre,
    kChroma1,
    kChroma2,
    kChromaBlur,
    kChromaOrder,
    kCoarseKernel,
    kColor,
    kColorCurves,
    kColorMatrix,
    kColorOffset,
    kColorStrength,
    kDirection,
    kEdgeContrast,
    kEpsilon,
    kFiltered,
    kFineKernel,
    kGains,
    kHistory,
    kHistoryWeight,
    kKernel,
    kKnotLevels,
    kKnotWeights,
    kLevel,
    kLevelMap,
    kLevelMapPlacement,
    kLightCurve,
    kLightStrength,
    kLookGain,
    kLuma,
    kLumaFloor,
    kMask,
    kMatrix,
    kMeanLuma,
    kMeanOnAxis0,
    kMeanOnAxis1,
    kOverallSaturation,
    kRadius,
    kSaturation,
    kSecondSource,
    kSkinMap,
    kSkinMapPlacement,
    kSkinType,
    kSmallBlur,
    kSource,
    kSourceLength,
    kSourceSize,
    kSourceTexel,
    kSpreadLimit,
    kStrength,
    kTargetSize,
    kTargetTexel,
    kToRgb,
    kToneCurve,
    kToneOffset,
    kWeight,
};
inline constexpr int kUniformCount = static_cast<int>(Uniform::kWeight) + 1;

const char* NameOf(Uniform uniform);

// One bit for each Uniform.
using UniformSet = uint64_t;
static_assert(kUniformCount <= 64);

template <typename... Uniforms>
constexpr UniformSet SetOf(Uniforms... uniforms) {
    return ((UniformSet{1} << static_cast<int>(uniforms)) | ...);
}

inline constexpr int kMaxCoordAttributes = 3;

struct VertexStage {
    const char* text;
    int coordAttributes;  // Texture coordinates that it takes beside the position.
};

struct CatalogueEntry {
    ProgramId id;
    VertexStage vertex;
    const char* fragment;
    UniformSet uniforms;  // Beside the matrix, which all have.
};

// In the order in which the programs are made.
std::span<const CatalogueEntry, kProgramCount> ProgramCatalogue();

}  // namespace zel::gpudraw
