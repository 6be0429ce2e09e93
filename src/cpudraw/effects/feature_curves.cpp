/*
 * Builds the 256-entry curves for the luma and chroma of lips, eyes and teeth, and weakens them to
 * a requested level. Most curves are written as runs of inputs that share an offset, two as a gain
 * about neutral chroma, and one as a full table. The full-strength curves are constants;
 * CurvesAtLevel makes new, weighed copies and leaves them untouched.
 */
#include "cpudraw/effects/feature_curves.h"

#include <span>

#include "common/fixed_point.h"

namespace zel::cpudraw {
namespace {

// The inputs from the end of the previous run up to `last` move by `offset`.
struct OffsetRun {
    // Inclusive.
    int last;
    int offset;
};

// Each run starts where the one before it ended, so `last` has to ascend and the final run has to
// end at 255; inputs left uncovered would stay 0. With {10, 0} and {31, -1}, input 10 stays 10 and
// input 11 also becomes 10. The cast wraps, so input plus offset must stay within a byte.
constexpr Curve FromRuns(std::span<const OffsetRun> runs) {
    Curve curve{};
    int input = 0;
    for (const OffsetRun& run : runs) {
        for (; input <= run.last; ++input) curve[input] = static_cast<uint8_t>(input + run.offset);
    }
    return curve;
}

// Neutral chroma stays as it is, and the distance from it grows. The division truncates towards
// zero, so both directions behave alike: at 6 / 5 a distance of 50 becomes 60, while distances up
// to 4 do not move. The clamp catches strong colours that would leave the byte.
constexpr Curve ChromaGain(int numerator, int denominator) {
    Curve curve{};
    for (int input = 0; input < 256; ++input) {
        curve[input] = ClampToByte(kNeutralChroma + numerator * (input - kNeutralChroma) / denominator);
    }
    return curve;
}

// clang-format off
constexpr OffsetRun kLipLumaRuns[] = {
    {10, 0}, {31, -1}, {56, -2}, {85, -3}, {127, -4}, {195, -5}, {222, -4}, {237, -3}, {247, -2},
    {253, -1}, {255, 0},
};

// Values move away from 128, which itself stays: 127 becomes 122 and 129 becomes 134. The shift
// peaks at 12 and then fades, and 255 has offset 0 because one more would wrap to 0.
constexpr OffsetRun kLipURuns[] = {
    {0, 0}, {75, -1}, {77, -2}, {79, -3}, {82, -4}, {84, -5}, {87, -6}, {90, -7}, {93, -8},
    {96, -9}, {100, -10}, {105, -11}, {119, -12}, {121, -11}, {123, -10}, {124, -9}, {125, -8}, {126, -7},
    {127, -5}, {128, 0}, {129, 5}, {130, 7}, {131, 8}, {132, 9}, {134, 10}, {136, 11}, {150, 12},
    {155, 11}, {159, 10}, {162, 9}, {165, 8}, {168, 7}, {171, 6}, {173, 5}, {176, 4}, {178, 3},
    {180, 2}, {254, 1}, {255, 0},
};

// The same shape as for U, but stronger, with a peak of 14.
constexpr OffsetRun kLipVRuns[] = {
    {0, 0}, {75, -1}, {77, -2}, {79, -3}, {81, -4}, {83, -5}, {85, -6}, {88, -7}, {90, -8},
    {93, -9}, {96, -10}, {99, -11}, {103, -12}, {108, -13}, {118, -14}, {121, -13}, {123, -12}, {124, -11},
    {125, -10}, {126, -9}, {127, -6}, {128, 0}, {129, 6}, {130, 9}, {131, 10}, {132, 11}, {134, 12},
    {137, 13}, {147, 14}, {152, 13}, {156, 12}, {159, 11}, {162, 10}, {165, 9}, {167, 8}, {170, 7},
    {172, 6}, {174, 5}, {176, 4}, {178, 3}, {180, 2}, {254, 1}, {255, 0},
};

// The lift peaks at 13 for inputs 107 to 148 and fades to nothing at both ends, so black and white
// stay in place.
constexpr OffsetRun kEyeLumaRuns[] = {
    {3, 0}, {9, 1}, {16, 2}, {23, 3}, {30, 4}, {37, 5}, {44, 6}, {51, 7}, {60, 8},
    {68, 9}, {78, 10}, {90, 11}, {106, 12}, {148, 13}, {164, 12}, {176, 11}, {186, 10}, {195, 9},
    {203, 8}, {210, 7}, {218, 6}, {225, 5}, {231, 4}, {238, 3}, {245, 2}, {251, 1}, {255, 0},
};

// These are outputs, not offsets. Dark inputs fall, as 32 does to 22, while middle ones rise, as
// 128 does to 189.
constexpr Curve kTeethLuma = {
      0,   0,   0,   1,   1,   1,   2,   2,   2,   3,   3,   3,   4,   4,   5,   6,
      6,   7,   8,   8,   9,  10,  11,  12,  13,  14,  15,  16,  17,  19,  20,  21,
     22,  24,  25,  26,  28,  29,  30,  32,  33,  35,  37,  38,  40,  41,  43,  45,
     46,  48,  50,  51,  53,  55,  56,  58,  60,  62,  64,  65,  67,  69,  71,  73,
     75,  76,  78,  80,  82,  84,  86,  88,  90,  92,  93,  95,  97,  99, 101, 103,
    105, 107, 109, 111, 113, 114, 116, 118, 120, 122, 124, 126, 128, 130, 132, 133,
    135, 137, 139, 141, 143, 145, 146, 148, 150, 152, 154, 155, 157, 159, 161, 162,
    164, 166, 167, 169, 171, 172, 174, 175, 177, 179, 180, 182, 183, 185, 186, 188,
    189, 190, 192, 193, 194, 196, 197, 198, 200, 201, 202, 203, 204, 206, 207, 208,
    209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 223,
    224, 225, 226, 227, 227, 228, 229, 230, 230, 231, 232, 232, 233, 234, 234, 235,
    235, 236, 237, 237, 238, 238, 239, 239, 240, 240, 241, 241, 242, 242, 242, 243,
    243, 244, 244, 244, 245, 245, 246, 246, 246, 247, 247, 247, 247, 248, 248, 248,
    249, 249, 249, 249, 250, 250, 250, 250, 250, 251, 251, 251, 251, 251, 251, 252,
    252, 252, 252, 252, 252, 253, 253, 253, 253, 253, 253, 253, 253, 253, 254, 254,
    254, 254, 254, 254, 254, 254, 254, 254, 254, 255, 255, 255, 255, 255, 255, 255,
};

// Unlike the lip curves, this one and the next also move neutral chroma: 128 becomes 133 in U and
// 123 in V, so grey pixels take on a slight tint too.
constexpr OffsetRun kTeethURuns[] = {
    {3, 0}, {9, 1}, {15, 2}, {20, 3}, {26, 4}, {32, 5}, {38, 6}, {43, 7}, {48, 8},
    {53, 9}, {58, 10}, {63, 11}, {68, 12}, {72, 13}, {76, 14}, {81, 15}, {85, 16}, {88, 17},
    {93, 18}, {99, 19}, {103, 20}, {108, 19}, {111, 18}, {112, 17}, {114, 16}, {115, 15}, {117, 14},
    {118, 13}, {119, 12}, {120, 11}, {122, 10}, {123, 9}, {124, 8}, {125, 7}, {127, 6}, {128, 5},
    {130, 4}, {132, 3}, {135, 2}, {139, 1}, {166, 0}, {239, 1}, {255, 0},
};

constexpr OffsetRun kTeethVRuns[] = {
    {53, 0}, {107, 1}, {114, 0}, {118, -1}, {122, -2}, {125, -3}, {127, -4}, {130, -5}, {132, -6},
    {134, -7}, {136, -8}, {138, -9}, {140, -10}, {142, -11}, {145, -12}, {148, -13}, {153, -14}, {168, -15},
    {174, -14}, {179, -13}, {183, -12}, {187, -11}, {191, -10}, {195, -9}, {200, -8}, {204, -7}, {210, -6},
    {216, -5}, {222, -4}, {230, -3}, {239, -2}, {249, -1}, {255, 0},
};
// clang-format on

}  // namespace

// The header's extern declarations give these constants external linkage; without that include,
// constexpr would make them local to this source file.
constexpr YuvCurves kLipCurves = {FromRuns(kLipLumaRuns), FromRuns(kLipURuns), FromRuns(kLipVRuns)};
constexpr YuvCurves kEyeCurves = {FromRuns(kEyeLumaRuns), ChromaGain(6, 5), ChromaGain(5, 4)};
constexpr YuvCurves kTeethCurves = {kTeethLuma, FromRuns(kTeethURuns), FromRuns(kTeethVRuns)};

// Weight 0 gives the identity and 4096 the curve itself. The shift rounds down, so a lift of 13 at
// weight 2048 becomes 6, but a drop of 1 remains a full 1. The clamp matters for weights above
// 4096.
Curve WeighCurve(const Curve& curve, int64_t weightQ12) {
    Curve weighed;
    for (int input = 0; input < 256; ++input) {
        weighed[input] = ClampToByte(input + (((curve[input] - input) * weightQ12) >> 12));
    }
    return weighed;
}

YuvCurves CurvesAtLevel(const YuvCurves& curves, uint8_t level) {
    // Level 255 gives 4080, just short of the full curve: a lift of 13 comes out as 12.
    const int weightQ12 = level * 16;
    return {WeighCurve(curves.y, weightQ12), WeighCurve(curves.u, weightQ12), WeighCurve(curves.v, weightQ12)};
}

}  // namespace zel::cpudraw
