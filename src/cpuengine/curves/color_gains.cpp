/*
 * Compares a face's colour with a fixed table of healthy skin in six bands of brightness and turns
 * the difference into Q10 gains. SumNeutralPixels gives the measured ratios; BuildColorGains
 * limits them, divides the table by them and spreads the six results over 256 levels. Bands with
 * too few pixels start from the table's own ratios, so their gains are neutral unless the limiting
 * moves them.
 */
#include "cpuengine/curves/color_gains.h"

#include <algorithm>
#include <cstdlib>

namespace zel::cpuengine {
namespace {

constexpr int32_t kOneQ10 = 1 << 10;
constexpr int kRed = 0;

constexpr BandRatios kHealthySkin = {{
    {1065, 778, 727},
    {1208, 901, 717},
    {1208, 922, 881},
    {1270, 942, 860},
    {1300, 983, 911},
    {1485, 1004, 963},
}};
constexpr std::array<int32_t, kColorBandCount> kBandCentres = {21, 64, 107, 150, 193, 235};
constexpr int kMidtoneBand = 2;

constexpr int32_t kVividDistance = 190;  // From grey, summed over the channels.
constexpr int32_t kMaxRatioStep = 154;   // From one band to the next.

// 0-41, 42-84, 85-127, 128-170, 171-213 and 214-255.
constexpr int BandOf(int32_t level) {
    // Level 41 gives 42 / 43 = 0 and level 42 gives 1; level 255 gives 256 / 43 = 5, the last
    // band.
    return (level + 1) / 43;
}

// Works outwards from the midtones, where most of a face lies.
void LimitRatioSteps(BandRatios& ratios) {
    // With an anchor of 1208, a ratio of 1485 comes down to 1208 + 154 = 1362.
    const auto limit = [&](int band, int neighbour) {
        for (int channel = 0; channel < 3; ++channel) {
            const int32_t anchor = ratios[neighbour][channel];
            ratios[band][channel] = std::clamp(ratios[band][channel], anchor - kMaxRatioStep, anchor + kMaxRatioStep);
        }
    };
    // The order matters: each band is held to a neighbour that has already been limited, and the
    // midtone band itself does not move.
    for (int band = kMidtoneBand + 1; band < kColorBandCount; ++band) limit(band, band - 1);
    for (int band = kMidtoneBand - 1; band >= 0; --band) limit(band, band + 1);
}

// Linear between the bands' centres and flat beyond them.
ColorGains Interpolate(const std::array<RgbQ10, kColorBandCount>& bandGains) {
    ColorGains gains;
    // The two fills cover levels 0 to 20 and 235 to 255, and the loop covers 21 to 234, so no
    // entry stays unset.
    std::fill(gains.begin(), gains.begin() + kBandCentres.front(), bandGains.front());
    std::fill(gains.begin() + kBandCentres.back(), gains.end(), bandGains.back());
    for (int band = 0; band + 1 < kColorBandCount; ++band) {
        const int32_t length = kBandCentres[band + 1] - kBandCentres[band];
        for (int32_t i = 0; i < length; ++i) {
            for (int channel = 0; channel < 3; ++channel) {
                const int32_t rise = bandGains[band + 1][channel] - bandGains[band][channel];
                // Between centres 21 and 64, gains of 1024 and 1110 give 1024 + 86 * 10 / 43 =
                // 1044 at level 31.
                gains[kBandCentres[band] + i][channel] = bandGains[band][channel] + rise * i / length;
            }
        }
    }
    return gains;
}

}  // namespace

BandRatios SumNeutralPixels(std::span<const Rgb> pixels) {
    struct Band {
        std::array<int64_t, 3> channelSums{};
        int64_t levelSum = 0;
        size_t count = 0;
    };
    std::array<Band, kColorBandCount> bands;
    size_t total = 0;
    for (const Rgb color : pixels) {
        const int32_t level = MeanLevel(color);
        // Pure red has a mean of 85 and a distance of 170 + 85 + 85 = 340, so it is left out.
        if (std::abs(color.r - level) + std::abs(color.g - level) + std::abs(color.b - level) >= kVividDistance) {
            continue;
        }
        Band& band = bands[BandOf(level)];
        band.channelSums = {band.channelSums[0] + color.r, band.channelSums[1] + color.g,
                            band.channelSums[2] + color.b};
        band.levelSum += level;
        ++band.count;
        ++total;
    }

    BandRatios ratios = kHealthySkin;
    for (int i = 0; i < kColorBandCount; ++i) {
        // Of 10000 counted pixels, a band needs more than 78 to replace the table's ratios. With
        // no pixels at all, 0 <= 0 keeps the table for every band.
        if (bands[i].count <= total / 128) continue;
        for (int channel = 0; channel < 3; ++channel) {
            // The added 1 keeps the divisor above zero when the darkest band holds nothing but
            // black.
            ratios[i][channel] =
                static_cast<int32_t>(bands[i].channelSums[channel] * kOneQ10 / (bands[i].levelSum + 1));
        }
    }
    return ratios;
}

ColorGains BuildColorGains(BandRatios ratios, bool preserveRedness) {
    LimitRatioSteps(ratios);
    std::array<RgbQ10, kColorBandCount> bandGains;
    for (int band = 0; band < kColorBandCount; ++band) {
        for (int channel = 0; channel < 3; ++channel) {
            const int32_t ratio = ratios[band][channel];
            // A ratio of 1300 where the table has 1208 gives 1208 * 1024 / 1300 = 951, a slight
            // reduction. A ratio of 0 cannot be divided by and gets the neutral gain.
            bandGains[band][channel] = ratio == 0 ? kOneQ10 : kHealthySkin[band][channel] * kOneQ10 / ratio;
        }
        if (preserveRedness) bandGains[band][kRed] = std::max(bandGains[band][kRed], kOneQ10);
    }
    return Interpolate(bandGains);
}

}  // namespace zel::cpuengine
