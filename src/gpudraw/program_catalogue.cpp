/*
 * Holds the fixed tables that describe the GPU programs: which vertex stage and fragment source
 * each one is built from, and which uniforms it takes. Named uniform sets are joined into larger
 * ones, and the catalogue entries pick from these, so programs that are fed by the same drawing
 * code share one set. NameOf turns a uniform into its name in the shaders by position, and
 * ProgramCatalogue hands out the whole table. Everything is constant, so there is no state and no
 * order of calls to keep.
 */
#include "gpudraw/program_catalogue.h"

#include <iterator>

#include "gpudraw/shaders.h"

namespace zel::gpudraw {
namespace {

using enum Uniform;
using Id = ProgramId;

// In the order of Uniform.
constexpr const char* kUniformNames[] = {
    "uAxes",
    "uCentre",
    "uChroma1",
    "uChroma2",
    "uChromaBlur",
    "uChromaOrder",
    "uCoarseKernel",
    "uColor",
    "uColorCurves",
    "uColorMatrix",
    "uColorOffset",
    "uColorStrength",
    "uDirection",
    "uEdgeContrast",
    "uEpsilon",
    "uFiltered",
    "uFineKernel",
    "uGains",
    "uHistory",
    "uHistoryWeight",
    "uKernel",
    "uKnotLevels",
    "uKnotWeights",
    "uLevel",
    "uLevelMap",
    "uLevelMapPlacement",
    "uLightCurve",
    "uLightStrength",
    "uLookGain",
    "uLuma",
    "uLumaFloor",
    "uMask",
    "uMatrix",
    "uMeanLuma",
    "uMeanOnAxis0",
    "uMeanOnAxis1",
    "uOverallSaturation",
    "uRadius",
    "uSaturation",
    "uSecondSource",
    "uSkinMap",
    "uSkinMapPlacement",
    "uSkinType",
    "uSmallBlur",
    "uSource",
    "uSourceLength",
    "uSourceSize",
    "uSourceTexel",
    "uSpreadLimit",
    "uStrength",
    "uTargetSize",
    "uTargetTexel",
    "uToRgb",
    "uToneCurve",
    "uToneOffset",
    "uWeight",
};
// This catches a missing or extra name but not two names in the wrong order, which would silently
// send values to the wrong uniform. A new uniform needs its name at the same position as its
// enumerator.
static_assert(std::size(kUniformNames) == kUniformCount);

// The number beside each vertex source is how many sets of texture coordinates it takes, from 0
// for a plain fill to 3.
constexpr VertexStage kNoCoords{shaders::kNoCoords, 0};
constexpr VertexStage kOneCoord{shaders::kOneCoord, 1};
constexpr VertexStage kTwoCoords{shaders::kTwoCoords, 2};
constexpr VertexStage kThreeCoords{shaders::kThreeCoords, 3};
// It has a vertex source of its own but takes one set of coordinates, like kOneCoord.
constexpr VertexStage kRegionGather{shaders::kRegionGather, 1};

constexpr UniformSet kOneSource = SetOf(kSource);
constexpr UniformSet kTwoSources = SetOf(kSource, kSecondSource);
// Luma and a single chroma texture: both NV12 and NV21 keep their chroma interleaved, so one
// texture carries it.
constexpr UniformSet kPairs = SetOf(kLuma, kChroma1);
constexpr UniformSet kPlanes = SetOf(kLuma, kChroma1, kChroma2);
// The base of the one-direction filters; the sets below add what a given filter needs on top.
constexpr UniformSet kAxisFilter = SetOf(kSource, kSourceLength);
// These filters get their kernel at draw time. The blurs named by 5, 7 and 9 have no such uniform.
constexpr UniformSet kKernelFilter = kAxisFilter | SetOf(kKernel);
constexpr UniformSet kSkinMapFilter = kAxisFilter | SetOf(kEdgeContrast);
constexpr UniformSet kDenoising = kAxisFilter | SetOf(kStrength);
constexpr UniformSet kCurves = SetOf(kSource, kLightCurve, kColorCurves, kLightStrength, kColorStrength);
// Both region filter programs share this set because one function draws both passes; it sets the
// direction once per pass and the two kernels anew for each region.
constexpr UniformSet kRegionFiltering = SetOf(kSource, kDirection, kCoarseKernel, kFineKernel);
// The three textures are bound once per draw, while level, mean luma and weight change from region
// to region.
constexpr UniformSet kRegionBlending = SetOf(kSource, kMask, kFiltered, kLevel, kMeanLuma, kWeight);
constexpr UniformSet kEnlarging = SetOf(kSource, kTargetSize, kStrength, kRadius, kCentre);
// Shared by the video and still skin maps, which also use the same fragment source, so a change
// here or in that shader affects both.
constexpr UniformSet kSkinModel =
    SetOf(kSource, kHistory, kHistoryWeight, kLumaFloor, kAxes, kMeanOnAxis0, kMeanOnAxis1, kToneOffset, kSpreadLimit);
constexpr UniformSet kSkinMasking = SetOf(kSource, kSkinMap, kSourceSize);
// The frame itself is left out, since the programs that tone skin read it in different forms and
// each adds its own source uniforms.
constexpr UniformSet kToning = SetOf(kSkinMap, kLevelMap, kSkinType, kOverallSaturation, kSaturation, kToneCurve);
// Seven uniforms, still without a source. The RGB variants add kSource for eight; the semi-planar
// one adds two textures and the chroma order for ten, and the planar one adds three textures, also
// for ten.
constexpr UniformSet kVideoSkin = kToning | SetOf(kEdgeContrast);
constexpr UniformSet kStillSkin = kToning | SetOf(kSource, kSmallBlur, kChromaBlur, kLookGain, kSkinMapPlacement,
                                                  kLevelMapPlacement, kKnotLevels, kKnotWeights);
constexpr UniformSet kPacking = SetOf(kSource, kSourceTexel, kTargetTexel);

// Several programs share one fragment source, such as kCopy with kCopyToOutput, or kVideoCombine
// with its texture and buffer variants, so an edit to such a shader reaches all of them. The
// external variants have separate sources but the same uniforms as their plain counterparts, which
// lets the calling code set them alike.
constexpr CatalogueEntry kCatalogue[] = {
    {Id::kTint, kOneCoord, shaders::kTint, SetOf(kSource, kGains)},
    {Id::kDenoiseDown, kOneCoord, shaders::kDenoiseDown, kDenoising},
    {Id::kDenoiseAcross, kOneCoord, shaders::kDenoiseAcross, kDenoising},
    {Id::kCopy, kOneCoord, shaders::kCopy, kOneSource},
    {Id::kVideoSkinMask, kTwoCoords, shaders::kVideoSkinMask, kSkinMasking},
    {Id::kFill, kNoCoords, shaders::kFill, SetOf(kColor)},
    {Id::kBlur5Down, kOneCoord, shaders::kBlur5Down, kAxisFilter},
    {Id::kBlur5Across, kOneCoord, shaders::kBlur5Across, kAxisFilter},
    {Id::kBlur9Down, kOneCoord, shaders::kBlur9Down, kSkinMapFilter},
    {Id::kBlur9Across, kOneCoord, shaders::kBlur9Across, kSkinMapFilter},
    {Id::kBlur7Down, kOneCoord, shaders::kBlur7Down, kAxisFilter},
    {Id::kBlur7Across, kOneCoord, shaders::kBlur7Across, kAxisFilter},
    {Id::kVideoSkinMap, kTwoCoords, shaders::kSkinMap, kSkinModel},
    {Id::kGuidedPrepare, kOneCoord, shaders::kGuidedPrepare, kOneSource},
    {Id::kGuidedBoxAcross, kOneCoord, shaders::kGuidedBoxAcross, kKernelFilter},
    {Id::kGuidedBoxDown, kOneCoord, shaders::kGuidedBoxDown, kKernelFilter},
    {Id::kBlurAcross, kOneCoord, shaders::kBlurAcross, kKernelFilter},
    {Id::kBlurDown, kOneCoord, shaders::kBlurDown, kKernelFilter},
    {Id::kGuidedCoefficients, kOneCoord, shaders::kGuidedCoefficients, SetOf(kSource, kEpsilon)},
    {Id::kGuidedApply, kTwoCoords, shaders::kGuidedApply, kTwoSources},
    {Id::kAlphaBlend, kTwoCoords, shaders::kAlphaBlend, kTwoSources | SetOf(kWeight)},
    {Id::kStillCombine, kOneCoord, shaders::kStillCombine, kStillSkin},
    {Id::kStillSkinMask, kTwoCoords, shaders::kStillSkinMask, kSkinMasking},
    {Id::kStillSkinMap, kTwoCoords, shaders::kSkinMap, kSkinModel},
    {Id::kCombineBlurs, kTwoCoords, shaders::kCombineBlurs, kTwoSources},
    {Id::kEnlargeEye, kOneCoord, shaders::kEnlargeEye, kEnlarging},
    {Id::kRegionBlend, kThreeCoords, shaders::kRegionBlend, kRegionBlending},
    {Id::kRegionFilterAcross, kRegionGather, shaders::kRegionFilterFirst, kRegionFiltering},
    {Id::kRegionFilterDown, kOneCoord, shaders::kRegionFilterSecond, kRegionFiltering},
    {Id::kDownscaleExternal, kOneCoord, shaders::kDownscaleExternal, kOneSource},
    {Id::kVideoCombineExternal, kThreeCoords, shaders::kVideoCombineExternal, kVideoSkin | kOneSource},
    {Id::kCopyExternal, kOneCoord, shaders::kCopyExternal, kOneSource},
    {Id::kEnlargeEyeExternal, kOneCoord, shaders::kEnlargeEyeExternal, kEnlarging},
    {Id::kVideoCombineTexture, kThreeCoords, shaders::kVideoCombine, kVideoSkin | kOneSource},
    {Id::kRegionBlendExternal, kThreeCoords, shaders::kRegionBlendExternal, kRegionBlending},
    {Id::kRegionBlendTexture, kThreeCoords, shaders::kRegionBlend, kRegionBlending},
    {Id::kDownscale, kOneCoord, shaders::kDownscale, kOneSource},
    {Id::kNv21ToRgb, kTwoCoords, shaders::kNv21ToRgb, kPairs},
    {Id::kNv12ToRgb, kTwoCoords, shaders::kNv12ToRgb, kPairs},
    {Id::kPlanarToRgb, kThreeCoords, shaders::kPlanarToRgb, kPlanes},
    {Id::kVideoCombineBuffer, kThreeCoords, shaders::kVideoCombine, kVideoSkin | kOneSource},
    {Id::kCopyToOutput, kOneCoord, shaders::kCopy, kOneSource},
    {Id::kCurveArraysTexture, kOneCoord, shaders::kCurveArrays, kCurves},
    {Id::kCurveTexturesTexture, kOneCoord, shaders::kCurveTextures, kCurves},
    {Id::kCurveArrays, kOneCoord, shaders::kCurveArrays, kCurves},
    {Id::kCurveTextures, kOneCoord, shaders::kCurveTextures, kCurves},
    {Id::kPackLuma, kOneCoord, shaders::kPackLuma, kPacking},
    {Id::kRepackPairs, kOneCoord, shaders::kRepackPairs, kPacking},
    {Id::kRepackU, kOneCoord, shaders::kRepackU, kPacking},
    {Id::kRepackV, kOneCoord, shaders::kRepackV, kPacking},
    {Id::kPackVu, kOneCoord, shaders::kPackVu, kPacking},
    {Id::kPackUv, kOneCoord, shaders::kPackUv, kPacking},
    {Id::kPackU, kOneCoord, shaders::kPackU, kPacking},
    {Id::kPackV, kOneCoord, shaders::kPackV, kPacking},
    {Id::kVideoCombine, kThreeCoords, shaders::kVideoCombine, kVideoSkin | kOneSource},
    {Id::kVideoCombineSemiPlanar, kThreeCoords, shaders::kVideoCombineSemiPlanar,
     kVideoSkin | kPairs | SetOf(kChromaOrder)},
    {Id::kVideoCombinePlanar, kThreeCoords, shaders::kVideoCombinePlanar, kVideoSkin | kPlanes},
    {Id::kColorMatrix, kOneCoord, shaders::kColorMatrix, SetOf(kSource, kColorMatrix, kColorOffset, kToRgb)},
    {Id::kStillCombineSync, kOneCoord, shaders::kStillCombine, kStillSkin},
};

}  // namespace

const char* NameOf(Uniform uniform) {
    // The index is not checked, so only real enumerators may be passed; kUniformCount itself would
    // read past the end.
    return kUniformNames[static_cast<int>(uniform)];
}

std::span<const CatalogueEntry, kProgramCount> ProgramCatalogue() {
    // The span has a fixed extent, so the build fails if the number of entries differs from
    // kProgramCount. It does not notice a program listed twice in place of another. The table is
    // static, so the span stays valid as long as the program runs.
    return kCatalogue;
}

}  // namespace zel::gpudraw
