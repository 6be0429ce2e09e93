#include "common/under_eye_template.h"

#include <algorithm>
#include <cmath>

namespace zel {
namespace {

struct Oval {
    double centreX, centreY, radiusX, radiusY;
    double pinch;  // 0 for an ellipse; more draws the outline in along the diagonals.

    // 0 at the centre, 1 on the outline.
    double RelativeDistance(int32_t x, int32_t y) const {
        const double across = (x - centreX) / radiusX;
        const double down = (y - centreY) / radiusY;
        return std::sqrt(across * across + down * down + pinch * across * across * down * down);
    }
};

constexpr Oval kOutline{75.4, 58.9, 75, 49.5, 0.274};
constexpr Oval kCore{74.5, 58.5, 32, 13, 0};

uint8_t WeightAt(int32_t x, int32_t y) {
    const double outline = kOutline.RelativeDistance(x, y);
    const double core = kCore.RelativeDistance(x, y);
    if (outline >= 1) return 0;
    if (core <= 1) return 255;
    const double depth = core * (1 - outline) / (core - outline);  // The share of the way from outline to core.
    const double eased = depth * depth * (3 - 2 * depth);
    return static_cast<uint8_t>(std::clamp(255 * eased + 0.5, 1.0, 254.0));
}

}  // namespace

Result<OwnedPlane<uint8_t>> CreateUnderEyeTemplate(Allocator& allocator) {
    ZEL_TRY_ASSIGN(auto mask, OwnedPlane<uint8_t>::Create(allocator, kUnderEyeTemplateSize));
    const Plane<uint8_t> weights = mask.view();
    for (int32_t y = 0; y < weights.height; ++y) {
        for (int32_t x = 0; x < weights.width; ++x) weights.At(x, y) = WeightAt(x, y);
    }
    return mask;
}

}  // namespace zel
