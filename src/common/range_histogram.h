// Percentiles of many values without keeping them: they are counted in hundredths of a range known beforehand.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "common/fixed_point.h"

namespace zel {

// For values from 0 to 2^17. Give the range with Cover first, then Count.
class RangeHistogram {
public:
    void Cover(int32_t value) {
        lowest_ = std::min(lowest_, value);
        highest_ = std::max(highest_, value);
    }

    // A value below the range counts as its lowest; one above it is left out.
    void Count(int32_t value) {
        if (highest_ <= lowest_) return;
        const int32_t bin = RoundShift((value - lowest_) * (kSteps << 7) / (highest_ - lowest_), 7);
        if (bin <= kSteps) ++bins_[std::max(bin, 0)];
    }

    // The step just below the one at which `rank` values have been counted. 0 for a range of one value or none.
    int32_t ValueAt(int64_t rank) const {
        if (highest_ <= lowest_) return 0;
        int32_t bin = 0;
        for (int64_t counted = 0; bin <= kSteps; ++bin) {
            counted += bins_[bin];
            if (counted >= std::max<int64_t>(rank, 1)) break;
        }
        return lowest_ + std::max(bin - 1, 0) * (highest_ - lowest_) / kSteps;
    }

private:
    static constexpr int32_t kSteps = 100;

    int32_t lowest_ = std::numeric_limits<int32_t>::max();
    int32_t highest_ = 0;
    std::array<uint32_t, kSteps + 1> bins_{};
};

}  // namespace zel
