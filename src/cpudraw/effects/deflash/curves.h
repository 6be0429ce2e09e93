// The tone curves of deflash.
#pragma once

#include <algorithm>
#include <array>

#include "common/yuv.h"
#include "cpudraw/effects/knot_curve.h"

namespace zel::cpudraw::deflash {

// Smooth through its values at 0, 16, 32 ... 240 and 255, and through one more point if that is given.
constexpr Curve CurveThrough(const std::array<int32_t, 17>& values, Point extra = {}) {
    std::array<Point, 18> knots{};
    size_t count = 0;
    for (int32_t i = 0; i < 17; ++i) {
        knots[count++] = {std::min(16 * i, 255), values[i]};
        if (extra.x > 16 * i && extra.x < 16 * (i + 1)) knots[count++] = extra;
    }
    Curve curve{};
    for (int32_t x = 0; x < 256; ++x) curve[x] = ClampToByte(SmoothThrough({knots.data(), count}, x));
    return curve;
}

// Turns the blurred highlights into a plateau with a soft rim.
inline constexpr Curve kSpreadCurve =
    CurveThrough({0, 41, 81, 120, 156, 188, 216, 239, 255, 255, 255, 255, 255, 255, 255, 255, 255});

// Compress the bright end of the luma that the shine is pulled towards.
inline constexpr Curve kStrongLumaCurve =
    CurveThrough({0, 16, 33, 49, 64, 80, 95, 109, 123, 136, 149, 160, 171, 181, 190, 198, 206}, {87, 87});
inline constexpr Curve kMildLumaCurve =
    CurveThrough({0, 16, 32, 48, 64, 80, 95, 111, 125, 140, 154, 167, 180, 192, 204, 214, 224}, {93, 93});

// Give V back the saturation that the flash took.
inline constexpr Curve kStrongChromaCurve =
    CurveThrough({0, 11, 23, 35, 50, 67, 86, 107, 128, 149, 170, 189, 206, 221, 233, 245, 255}, {254, 254});
inline constexpr Curve kMildChromaCurve =
    CurveThrough({0, 6, 16, 27, 41, 58, 79, 102, 125, 149, 172, 192, 209, 223, 234, 244, 252}, {6, 0});

}  // namespace zel::cpudraw::deflash
