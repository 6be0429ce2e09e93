// How large a disc each level of eye enlargement takes, and how it magnifies it.
#pragma once

#include <cstdint>

namespace zel::cpudraw {

inline constexpr int32_t kHighestEnlargementLevel = 256;
inline constexpr int32_t kDiscSizeUnit = 20480;

// The diameter of the disc in quarters of the eye's radius, times kDiscSizeUnit: from 2 at level 1 to 6 at the highest.
int32_t DiscSizeFactor(int32_t level);

// Where a pixel is taken from, as a circle's arc through (0, 0) and (1, 1) in the plane of (the pixel's distance from
// the disc's centre, its source's distance). All in disc radii, Q12.
struct EnlargementArc {
    int32_t radius;
    int32_t centreSource;
    int32_t centreOutput;  // Negative. The disc's centre is magnified by 1 + 4096 / -centreOutput.
};

EnlargementArc EnlargementArcOf(int32_t level);

}  // namespace zel::cpudraw
