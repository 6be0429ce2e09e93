// Full-range BT.601 in Q16.
#pragma once

#include <array>
#include <cstdint>

#include "common/fixed_point.h"

namespace zel {

// One output byte for each input byte.
using Curve = std::array<uint8_t, 256>;

constexpr Curve IdentityCurve() {
    Curve curve{};
    for (size_t i = 0; i < curve.size(); ++i) curve[i] = static_cast<uint8_t>(i);
    return curve;
}

inline constexpr int32_t kNeutralChroma = 128;

// Towards RGB, with U and V taken about kNeutralChroma.
inline constexpr int32_t kRedFromV = 91881;
inline constexpr int32_t kGreenFromU = -22554;
inline constexpr int32_t kGreenFromV = -46802;
inline constexpr int32_t kBlueFromU = 116130;

struct RgbWeights {
    int32_t red, green, blue;

    constexpr int32_t Apply(int32_t r, int32_t g, int32_t b) const { return red * r + green * g + blue * b; }
};

// Towards YUV. The luma weights sum to 65595, a little over one.
inline constexpr RgbWeights kLumaWeights{19654, 38470, 7471};
inline constexpr RgbWeights kUWeights{-11059, -21709, 32768};
inline constexpr RgbWeights kVWeights{32768, -27439, -5329};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;

    friend constexpr bool operator==(Rgb, Rgb) = default;
};

struct Yuv {
    uint8_t y = 0, u = 0, v = 0;

    friend constexpr bool operator==(Yuv, Yuv) = default;
};

// Both conversions round to the nearest and clamp.
constexpr Rgb ToRgb(Yuv color) {
    const int32_t u = color.u - kNeutralChroma;
    const int32_t v = color.v - kNeutralChroma;
    return {ClampToByte(color.y + RoundShift(kRedFromV * v, 16)),
            ClampToByte(color.y + RoundShift(kGreenFromU * u + kGreenFromV * v, 16)),
            ClampToByte(color.y + RoundShift(kBlueFromU * u, 16))};
}

constexpr Yuv ToYuv(Rgb color) {
    return {ClampToByte(RoundShift(kLumaWeights.Apply(color.r, color.g, color.b), 16)),
            ClampToByte(RoundShiftAway(kUWeights.Apply(color.r, color.g, color.b), 16) + kNeutralChroma),
            ClampToByte(RoundShiftAway(kVWeights.Apply(color.r, color.g, color.b), 16) + kNeutralChroma)};
}

}  // namespace zel
