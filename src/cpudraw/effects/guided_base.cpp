/*
 * Computes a smoothed luma that keeps strong edges, by a guided filter in which the luma is its
 * own guide. For each pixel a line is fitted to the window around it, from the window's mean and
 * variance. The slopes and offsets are then blurred, and the base is the line's value at the
 * original luma. The fit runs in bands of rows, and all of them must be done before the blur,
 * which reads across rows.
 */
#include "cpudraw/effects/guided_base.h"

#include <algorithm>

#include "common/fixed_point.h"
#include "cpudraw/imaging/bands.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/window_sums.h"

namespace zel::cpudraw {
namespace {

// Within these limits every sum and product fits in 32 bits, and no divisor is 0.
constexpr int32_t kSmallestKernel = 3;
// The largest sum of squares is 255 * 255 * 65025 = 4228250625, just below 2^32.
constexpr int32_t kLargestKernel = 255;
// Times the largest mean, 255, this is 2139095040, which still fits.
constexpr int32_t kLargestEpsilon = 1 << 23;

// 2^20 / 255 rounded down, so that a multiplication and a shift replace a division for each pixel.
constexpr uint32_t kOneOver255Q20 = 4112;

// About each pixel the base is luma * slope / 255 + offset.
struct LinearFit {
    // 0 to 255 stands for a slope of 0 to 1.
    OwnedPlane<uint8_t> slope;
    OwnedPlane<uint8_t> offset;
};

ZelStatus FitRows(Allocator& allocator, Channel<const uint8_t> luma, int32_t kernel, uint32_t epsilon, int32_t firstRow,
                  int32_t endRow, const LinearFit& fit) {
    using enum WindowSums::Term;
    // Both sums start at the band's first row and give one row per call, so they have to advance
    // together, once for each `y`.
    ZEL_TRY_ASSIGN(auto values, WindowSums::Create(allocator, luma, kernel, kValue, firstRow));
    ZEL_TRY_ASSIGN(auto squares, WindowSums::Create(allocator, luma, kernel, kSquare, firstRow));

    const uint32_t area = kernel * kernel;
    for (int32_t y = firstRow; y < endRow; ++y) {
        const WindowSums::Row sums = values.NextRow();
        const WindowSums::Row sumsOfSquares = squares.NextRow();
        uint8_t* slope = fit.slope.view().Row(y);
        uint8_t* offset = fit.offset.view().Row(y);
        for (int32_t x = 0; x < luma.width; ++x) {
            const uint32_t mean = sums[x] / area;
            // Cannot go below 0: the mean is rounded down, so its square never exceeds the mean of
            // the squares, even after that is rounded down as well.
            const uint32_t variance = sumsOfSquares[x] / area - mean * mean;
            // Flat windows give slope 0 and the mean as offset, so they are smoothed fully. With
            // epsilon 650, mean 100 and variance 650, the slope is 127 and the offset 50; at
            // variance 6500 they are 231 and 9, and the pixel mostly keeps its own value.
            slope[x] = static_cast<uint8_t>(variance * 255 / (variance + epsilon));
            offset[x] = static_cast<uint8_t>(mean * epsilon / (variance + epsilon));
        }
    }
    return ZEL_OK;
}

Result<LinearFit> FitWindows(Allocator& allocator, Channel<const uint8_t> luma, int32_t kernel, uint32_t epsilon) {
    LinearFit fit;
    ZEL_TRY_ASSIGN(fit.slope, OwnedPlane<uint8_t>::Create(allocator, luma.size()));
    ZEL_TRY_ASSIGN(fit.offset, OwnedPlane<uint8_t>::Create(allocator, luma.size()));
    // Bands share the two planes, but each writes only its own rows.
    const auto fitRows = [&](int32_t firstRow, int32_t endRow) {
        return FitRows(allocator, luma, kernel, epsilon, firstRow, endRow, fit);
    };
    ZEL_TRY(TryEachBand(luma.height, HeavyBandRows(luma.width), fitRows));
    return fit;
}

}  // namespace

Result<OwnedPlane<uint8_t>> CreateBaseLuma(Allocator& allocator, Channel<const uint8_t> luma,
                                           const SmoothingToningTuning& tuning) {
    const float window = tuning.Smoothing_Still_GuidedFiltering_Kernel_Weight * luma.size().longerSide();
    // Made odd and at least 3: a window of 20 pixels gives 21. Anything above 255 is refused below
    // rather than cut down.
    const int32_t kernel = std::max(SaturatingCast(window) | 1, kSmallestKernel);
    // The tuning value is for luma from 0 to 1, so it is scaled by 255 squared: 0.01 becomes 650.
    // The later clamp to at least 1 keeps the divisor above 0 in flat windows.
    const int32_t epsilon = SaturatingCast(tuning.Smoothing_Still_GuidedFiltering_Epsilon * (255.0f * 255.0f));
    if (kernel > kLargestKernel) return ZEL_INVALID_ARG;

    ZEL_TRY_ASSIGN(const LinearFit fit, FitWindows(allocator, luma, kernel, std::clamp(epsilon, 1, kLargestEpsilon)));
    // Neighbouring windows have different fits; averaging these over the same kernel keeps the
    // steps between them out of the base.
    ZEL_TRY(BoxBlurIfLargeEnough(allocator, fit.slope.view(), kernel));
    ZEL_TRY(BoxBlurIfLargeEnough(allocator, fit.offset.view(), kernel));

    ZEL_TRY_ASSIGN(auto base, OwnedPlane<uint8_t>::Create(allocator, luma.size()));
    for (int32_t y = 0; y < luma.height; ++y) {
        const uint8_t* slope = fit.slope.view().Row(y);
        const uint8_t* offset = fit.offset.view().Row(y);
        uint8_t* row = base.view().Row(y);
        for (int32_t x = 0; x < luma.width; ++x) {
            // With luma 100, slope 127 and offset 50 this is 49 + 50 = 99. The limit of 255 keeps
            // the cast from wrapping.
            row[x] =
                static_cast<uint8_t>(std::min(offset[x] + ((luma.At(x, y) * slope[x] * kOneOver255Q20) >> 20), 255u));
        }
    }
    return base;
}

}  // namespace zel::cpudraw
