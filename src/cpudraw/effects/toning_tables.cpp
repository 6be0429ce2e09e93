/*
 * Builds the 256-entry tables of skin toning from short lists of knots. CurveThrough computes the
 * fixed curves at compile time by sampling a smooth curve at each byte value. SaturationCurve
 * fills its table at run time, since its strength is a parameter.
 */
#include "cpudraw/effects/toning_tables.h"

#include <cmath>

#include "cpudraw/effects/knot_curve.h"

namespace zel::cpudraw {
namespace {

// These knots lie above the diagonal and so lighten: 128 becomes 195. kTanKnots darken, taking 128
// to 74, and kRedKnots lighten less, to 161.
constexpr Point kWhiteKnots[] = {{0, 0},     {16, 34},   {32, 65},   {48, 93},   {64, 118},  {80, 141},
                                 {96, 161},  {112, 179}, {128, 195}, {144, 209}, {160, 220}, {176, 230},
                                 {192, 238}, {208, 245}, {224, 250}, {240, 253}, {255, 255}};
constexpr Point kTanKnots[] = {{0, 0},     {16, 8},    {32, 18},   {48, 27},   {64, 35},   {80, 44},
                               {96, 53},   {112, 63},  {128, 74},  {144, 87},  {160, 101}, {176, 119},
                               {192, 139}, {208, 162}, {224, 189}, {240, 220}, {255, 253}};
constexpr Point kRedKnots[] = {{0, 0},     {16, 25},   {32, 48},   {48, 70},   {64, 91},   {80, 110},
                               {96, 129},  {112, 146}, {128, 161}, {144, 176}, {160, 190}, {176, 203},
                               {192, 215}, {208, 226}, {224, 237}, {240, 246}, {255, 255}};
constexpr Point kModelKnots[] = {{0, 6},     {16, 12},   {32, 19},   {48, 29},   {64, 41},   {80, 57},  {96, 77},
                                 {112, 101}, {128, 129}, {144, 162}, {160, 200}, {176, 243}, {180, 255}};
constexpr Point kChromaKnots[] = {{0, 0},     {29, 0},    {32, 1},    {48, 2},   {64, 5},   {80, 10},
                                  {96, 18},   {112, 28},  {128, 42},  {144, 60}, {160, 82}, {176, 109},
                                  {192, 142}, {208, 180}, {224, 225}, {234, 255}};

// How far each chroma value moves at a saturation of 1: not at all at neutral and at either end.
constexpr Point kSaturationProfile[] = {{0, 0},     {63, 252},   {64, 254},   {112, 62},   {127, 1}, {128, -1},
                                        {144, -65}, {160, -130}, {191, -254}, {192, -252}, {255, 0}};

constexpr Curve CurveThrough(Knots knots) {
    Curve curve{};
    // The cast does not clamp, so the knots must keep the smooth curve within 0 to 255.
    for (int32_t i = 0; i < 256; ++i) curve[i] = static_cast<uint8_t>(SmoothThrough(knots, i));
    return curve;
}

}  // namespace

// The extern declarations in the header give these constants external linkage; constexpr alone
// would keep them local to this file.
constexpr std::array<Curve, 3> kToningLumaCurves = {CurveThrough(kWhiteKnots), CurveThrough(kTanKnots),
                                                    CurveThrough(kRedKnots)};
constexpr Curve kModelRamp = CurveThrough(kModelKnots);
constexpr Curve kChromaRamp = CurveThrough(kChromaKnots);

Curve SaturationCurve(float saturation) {
    // A NaN moves nothing: the conversion would take each sum as 0, and send every sample there.
    if (std::isnan(saturation)) saturation = 0;
    Curve curve;
    for (int32_t i = 0; i < 256; ++i) {
        // At a saturation of 0.25, 63 moves by 252 / 4 to 126, and 192 moves to 129, both close to
        // neutral. At -0.25 they go to 0 and 255. Sums beyond a byte are clamped.
        curve[i] = ClampToByte(SaturatingCast(i + saturation * LinearThrough(kSaturationProfile, i)));
    }
    return curve;
}

}  // namespace zel::cpudraw
