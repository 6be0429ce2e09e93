#include "cpuengine/iris/iris_span.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <optional>

#include "common/fixed_point.h"
#include "cpuengine/iris/eye_patch.h"

namespace zel::cpuengine {
namespace {

constexpr int32_t kHighlightPixels = 15;
constexpr int32_t kSmoothingRadius = 2;
constexpr int32_t kLocalMeanRadius = 9;
constexpr int32_t kPeakMargin = 10;  // Columns at the patch's sides in which the first edge is not looked for.
constexpr int32_t kLastPartnerColumn = kPatchWidth - 5;

// How far from the first edge the second is expected, and the least that is accepted.
constexpr int32_t kNarrowIris = RoundShift(kPatchWidth * 84, 8);
constexpr int32_t kWideIris = RoundShift(kPatchWidth * 140, 8);
constexpr int32_t kNarrowestIris = kPatchWidth / 4;

// A value for each column.
using Profile = std::array<int32_t, kPatchWidth>;

struct Peak {
    int32_t column = 0;
    int32_t value = 0;
};

// The level from which the brightest few pixels start: the glints, which would hide how dark the iris is.
Result<int32_t> FindHighlightLevel(Plane<const uint8_t> band) {
    std::array<int32_t, 256> histogram{};
    for (int32_t y = 0; y < band.height; ++y) {
        for (const uint8_t level : band.RowSpan(y)) ++histogram[level];
    }
    int32_t counted = 0;
    for (int32_t level = 255; level >= 1; --level) {
        counted += histogram[level];
        if (counted >= kHighlightPixels) return level;
    }
    return ZEL_NOT_FOUND;
}

Profile SumColumns(Plane<const uint8_t> band, int32_t highlightLevel) {
    Profile sums{};
    for (int32_t y = 0; y < band.height; ++y) {
        const uint8_t* row = band.Row(y);
        for (int32_t x = 0; x < kPatchWidth; ++x) sums[x] += row[x] < highlightLevel ? row[x] : 0;
    }
    return sums;
}

Profile Smooth(const Profile& profile) {
    Profile smoothed{};
    for (int32_t x = 0; x < kPatchWidth; ++x) {
        for (int32_t i = x - kSmoothingRadius; i <= x + kSmoothingRadius; ++i) {
            smoothed[x] += profile[std::clamp(i, 0, kPatchWidth - 1)];
        }
        smoothed[x] /= 2 * kSmoothingRadius + 1;
    }
    return smoothed;
}

// Takes out the shading from the nose to the temple.
Profile SubtractLocalMean(const Profile& profile) {
    Profile detail{};
    for (int32_t x = 0; x < kPatchWidth; ++x) {
        const int32_t radius = std::min({x - 1, kPatchWidth - 1 - x, kLocalMeanRadius});
        if (radius < 1) continue;
        const int32_t sum = std::accumulate(profile.begin() + x - radius, profile.begin() + x + radius + 1, profile[x]);
        detail[x] = profile[x] - sum / (2 * radius + 2);
    }
    return detail;
}

bool IsPeak(const Profile& profile, int32_t column) {
    return profile[column] == *std::max_element(profile.begin() + column - 3, profile.begin() + column + 3);
}

struct StrongestPeaks {
    std::optional<Peak> first;
    std::optional<Peak> second;
};

StrongestPeaks FindStrongestPeaks(const Profile& profile) {
    StrongestPeaks peaks;
    for (int32_t column = kPeakMargin; column < kPatchWidth - kPeakMargin; ++column) {
        if (!IsPeak(profile, column)) continue;
        const Peak peak{column, profile[column]};
        if (!peaks.first || peak.value > peaks.first->value) {
            peaks.second = std::exchange(peaks.first, peak);
        } else if (!peaks.second || peak.value > peaks.second->value) {
            peaks.second = peak;
        }
    }
    return peaks;
}

// Of two peaks about as strong, the weaker leads if it lies nearer to where the left white of the eye usually is.
bool ShouldLead(const Peak& weaker, const Peak& stronger) {
    constexpr int32_t kSixth = 2 * kPatchWidth / 3 / 4;
    constexpr int32_t kThird = 2 * kPatchWidth / 3 / 2;
    if (stronger.value - weaker.value >= stronger.value / 20) return false;
    const auto distance = [](const Peak& peak, int32_t column) { return std::abs(peak.column - column); };
    return distance(weaker, kSixth) < distance(stronger, kSixth) ||
           distance(weaker, kThird) < std::max(distance(stronger, kThird), distance(stronger, kSixth));
}

// The strongest peak met on the way from column `from` to column `to`, in either direction, that is not clearly below
// the column it starts from. Of equal peaks the first met stays.
std::optional<Peak> FindPeakBetween(const Profile& profile, int32_t from, int32_t to) {
    constexpr int32_t kTolerance = 10;
    const int32_t step = from <= to ? 1 : -1;
    std::optional<Peak> best;
    for (int32_t column = from; column != to + step; column += step) {
        const int32_t toBeat = best ? best->value : profile[from] - kTolerance;
        if (profile[column] > toBeat && IsPeak(profile, column)) best = Peak{column, profile[column]};
    }
    return best;
}

// The peak an iris away from `edge`, on either side. Both sides are searched alike, from the widest iris inwards.
std::optional<Peak> FindPartner(const Profile& profile, int32_t edge) {
    const int32_t leftmost = std::max(edge - kWideIris, kPeakMargin);
    const int32_t rightmost = std::min(edge + kWideIris, kLastPartnerColumn);
    const auto left =
        leftmost <= edge - kNarrowIris ? FindPeakBetween(profile, leftmost, edge - kNarrowIris) : std::nullopt;
    const auto right =
        edge + kNarrowIris <= rightmost ? FindPeakBetween(profile, rightmost, edge + kNarrowIris) : std::nullopt;
    return !right || (left && left->value > right->value) ? left : right;
}

}  // namespace

Result<IrisSpan> FindIrisSpan(Plane<const uint8_t> band) {
    ZEL_TRY_ASSIGN(const int32_t highlightLevel, FindHighlightLevel(band));
    const Profile profile = SubtractLocalMean(Smooth(SumColumns(band, highlightLevel)));

    auto [edge, other] = FindStrongestPeaks(profile);
    if (!edge) return ZEL_NOT_FOUND;
    if (other && ShouldLead(*other, *edge)) std::swap(edge, other);
    if (const std::optional<Peak> partner = FindPartner(profile, edge->column)) other = partner;
    if (!other || std::abs(edge->column - other->column) < kNarrowestIris) return ZEL_NOT_FOUND;
    return IrisSpan{std::min(edge->column, other->column), std::max(edge->column, other->column)};
}

}  // namespace zel::cpuengine
