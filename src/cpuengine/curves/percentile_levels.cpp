/*
 * Sorts the samples into a cumulative histogram, then walks inwards from both ends until the
 * wanted shares are met. The search for the median starts at the low level and stops at the high
 * one, so it has to come last.
 */
#include "cpuengine/curves/percentile_levels.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "common/fixed_point.h"

namespace zel::cpuengine {
namespace {

constexpr int kHighestLow = 50;
constexpr int kLowestHigh = 200;

// Entry n is the number of samples below n.
using CumulativeHistogram = std::array<uint32_t, 257>;

CumulativeHistogram CountSamples(Channel<const uint8_t> samples) {
    CumulativeHistogram below{};
    for (int32_t y = 0; y < samples.height; ++y) {
        // Counting each sample one entry higher leaves entry 0 at zero, so the running sum counts
        // strictly smaller samples.
        for (int32_t x = 0; x < samples.width; ++x) ++below[samples.At(x, y) + 1];
    }
    std::partial_sum(below.begin(), below.end(), below.begin());
    return below;
}

}  // namespace

Result<PercentileLevels> FindPercentileLevels(Channel<const uint8_t> samples, int64_t lowPercent, int64_t highPercent) {
    if (samples.empty() || lowPercent > kHundredPercent || highPercent > kHundredPercent) return ZEL_INVALID_ARG;
    const CumulativeHistogram below = CountSamples(samples);
    const int64_t count = below.back();
    // Scaling both sides avoids a division. For 1000 samples and 1 percent, 102400 * below is
    // compared with 1000 * 1024, so low stops once 10 samples lie below it.
    const auto shareOf = [&](int64_t percent) { return count * std::max<int64_t>(percent, 0); };

    int low = 0;
    while (low < kHighestLow && kHundredPercent * below[low] < shareOf(lowPercent)) ++low;
    int high = 255;
    while (high > kLowestHigh && kHundredPercent * below[high + 1] > shareOf(highPercent)) --high;
    int mid = low;
    while (mid < high && int64_t{2} * below[mid] < count) ++mid;
    return PercentileLevels{ClampToByte(low), ClampToByte(high), ClampToByte(mid)};
}

}  // namespace zel::cpuengine
