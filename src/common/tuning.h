// The values of the tuning document, each under its key's name (docs/tuning.md says what they do).
// The reader checks no ranges: whoever uses a value guards its own divisors, sizes and indices.
#pragma once

#include <array>
#include <cstdint>

#include "common/yuv.h"

namespace zel {

// 8 x 8 x 8 RGB triples; red varies fastest, then green, then blue.
inline constexpr int kColorTableSide = 8;
inline constexpr int kColorEffectCount = 22;
using ColorTable = std::array<uint8_t, kColorTableSide * kColorTableSide * kColorTableSide * 3>;

// Effect 16 has no table of its own, and shows that of effect 9.
inline constexpr int kRepeatingColorEffect = 16;
inline constexpr int kRepeatedColorEffect = 9;

struct EyeCirclesTuning {
    double Video_Convergence_Eye_Weight;
};

struct EyeEnlargementTuning {
    double Video_Convergence_Eye_Weight;
    double Video_Convergence_Eye_Alpha;
};

struct SlimmingTuning {
    int32_t Use_Double_Precision;
    uint8_t Max_Level;
    double Video_Convergence_Alpha;
    uint8_t Slimming_Yaw_Angle_Abs_Threshold;
};

struct SmartColorTuning {
    double Video_Convergence_Alpha;
    int32_t Preserve_Redness;
};

struct SmartLightTuning {
    std::array<int32_t, 256> GammaValues;  // Q10.
    int64_t SampleLevel_Img_LoPrc;         // Percent in Q10, as are the next three.
    int64_t SampleLevel_Img_HiPrc;
    int64_t SampleLevel_Face_LoPrc;
    int64_t SampleLevel_Face_HiPrc;
    int64_t Gamma_CurveDiff;         // Q12.
    int64_t Gamma_AlphaFace_Factor;  // Q10.
    Curve Gamma_Img_AdjustCurve;
    Curve Gamma_Face_AdjustCurve;
    double Video_Convergence_Alpha;
    int32_t Apply_Curves_Unprocessed;
};

// The keys of one toning type, whose names end in _WHITE, _TAN or _RED.
struct ToningTypeTuning {
    float Toning_Still_Saturation_U;
    float Toning_Still_Saturation_V;
    std::array<float, 4> Toning_K;  // K1 to K4 of the luma curve K1 y^3 + K2 y^2 + K3 y + K4, for y from 0 to 1.
};

struct SmoothingToningTuning {
    float Smoothing_Still_Sharpening_Details_Face;
    float Smoothing_Still_Sharpening_Details_Img;
    float Still_Sharpening_Details_Max_3DLook;
    float Smoothing_Still_Sharpening_BlurYsmall_Weight;
    float Smoothing_Still_Sharpening_BlurYmedium_Weight;
    float Smoothing_Still_Sharpening_BlurUV_Weight;
    float Smoothing_Still_GuidedFiltering_Epsilon;
    float Smoothing_Still_GuidedFiltering_Kernel_Weight;
    float Smoothing_Alpha_Blending_And_Color_Smoother_Edges;
    std::array<ToningTypeTuning, 3> toningTypes;  // By sktoty: white, tan, red.
    float Toning_Saturation_Overall;
    double Smoothing_Toning_Video_Convergence_Face_Weight;
    int32_t Smoothing_Toning_Video_Convergence_Face_FrameDiscretization;
    int32_t Smoothing_Toning_Video_Convergence_Face_LostForLastFrameCount;
    int32_t Log_Down_Threshold1;
    int32_t Log_Down_Threshold2;
};

struct ColorFiltersTuning {
    std::array<ColorTable, kColorEffectCount> lut_3D_effect;
};

struct LipsPerfectTuning {
    float Lips_Sharpness;
    float Lips_Saturation;
};

struct DeflashTuning {
    float Deflash_Sharpening;
};

struct SpotlightTuning {
    int32_t Spotlight_Nose_Only;
};

struct BlushTuning {
    uint8_t Blush_R;
    uint8_t Blush_G;
    uint8_t Blush_B;
};

struct SpotsRemovalTuning {
    float Spots_Removal_Segmentation_Threshold;
    float Spots_Removal_Blur_Prc;
    float Spots_Removal_Region_Max_Size_Prc;
    float Spots_Removal_Region_Min_Size_Prc;
    float Spots_Removal_Coverage_Prc;
    float Spots_Removal_Circularity;
    uint8_t Spots_Removal_Block_Size;
    float Spots_Removal_Block_Extension_Slope;
    uint8_t Spots_Removal_Extension_Min_Size;
    uint8_t Spots_Removal_Search_Radius;
    uint8_t Spots_Removal_Search_Step;
};

// About 35 KB.
struct ZelTuningInterface {
    char version[32];
    EyeCirclesTuning eyeCircles;
    EyeEnlargementTuning eyeEnlargement;
    SlimmingTuning slimming;
    SmartColorTuning smartColor;
    SmartLightTuning smartLight;
    SmoothingToningTuning smoothingToning;
    ColorFiltersTuning colorFilters;
    LipsPerfectTuning lipsPerfect;
    DeflashTuning deflash;
    SpotlightTuning spotlight;
    BlushTuning blush;
    SpotsRemovalTuning spotsRemoval;
    char Bin_File_Saving_Path[129];  // Where the shader caches lie; empty for each library's default.
};

}  // namespace zel
