#include "facedetect/cascade/window_context.h"

#include <algorithm>
#include <bit>

#include "common/fixed_point.h"
#include "facedetect/image/integral_image.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kSquareShiftTotal = 18;  // area shift and both square shifts together
constexpr uint32_t kLeastNorm = 14;        // a standard deviation of about 73 grey levels

int32_t NormOfSums(const WindowContext& context, uint32_t pixels, uint32_t sum, uint32_t squares) {
    // The variance times the squared number of pixels, over 2^20.
    const uint32_t spread =
        (((squares >> context.sqShiftA) * (pixels >> 2)) >> context.sqShiftB) - (sum >> 10) * (sum >> 10);
    if (spread <= (uint64_t{pixels} * pixels) >> context.varianceShift) return kNoNorm;
    const uint32_t norm = pixels / IntSqrt(spread);
    return norm < kLeastNorm ? kNoNorm : static_cast<int32_t>(norm);
}

}  // namespace

void WindowContext::SetScale(int32_t newWindowSize, int32_t newScale) {
    windowSize = newWindowSize;
    scale = newScale;
    const int64_t squaredScale = int64_t{scale} * scale;
    scaleGain = squaredScale == 0 ? 1 : static_cast<int32_t>(std::max<int64_t>((1 << 30) / squaredScale, 1));

    const auto side = static_cast<uint64_t>(windowPixels());
    const auto areaBits = static_cast<int32_t>(std::bit_width(side * side));
    sqShiftA = std::min(std::max(2 * areaBits - kSquareShiftTotal, 0), kSquareShiftTotal - areaShift);
    sqShiftB = kSquareShiftTotal - areaShift - sqShiftA;
}

int32_t VarianceNorm(const WindowContext& context, Rect area) {
    return NormOfSums(context, static_cast<uint32_t>(area.width) * static_cast<uint32_t>(area.height),
                      BoxSum(context.integral, area), BoxSum(context.integralSq, area));
}

int32_t AnchoredVarianceNorm(const WindowContext& context) {
    const int32_t side = context.windowPixels();
    return NormOfSums(context, static_cast<uint32_t>(side * side), context.integral.Row(side - 1)[side - 1],
                      context.integralSq.Row(side - 1)[side - 1]);
}

}  // namespace zel::facedetect
