// For resampling with vectors: eight samples at a time are picked from sixteen adjacent bytes of a row.
#pragma once

#include <hwy/highway.h>

#include <cstdint>

namespace zel::cpudraw {

namespace hn = hwy::HWY_NAMESPACE;

class RowWindow {
public:
    static constexpr int32_t kBytes = 16;
    static constexpr int32_t kSamples = 8;
    static constexpr hn::FixedTag<int16_t, kSamples> kSampleTag{};
    using Samples = hn::Vec<decltype(kSampleTag)>;

    explicit RowWindow(const uint8_t* first) : bytes_(hn::LoadU(kByteTag, first)) {}

    // The offsets are below kBytes.
    Samples At(Samples offsets) const {
        const Samples noHighByte = hn::Set(kSampleTag, INT16_MIN);
        const auto indices = hn::BitCast(kByteTag, hn::Or(offsets, noHighByte));
        return hn::BitCast(kSampleTag, hn::TableLookupBytesOr0(bytes_, indices));
    }

private:
    static constexpr hn::FixedTag<uint8_t, kBytes> kByteTag{};

    hn::Vec<decltype(kByteTag)> bytes_;
};

// first + (((second - first) * weightQ10) >> 10), between two bytes.
inline RowWindow::Samples BetweenQ10(RowWindow::Samples first, RowWindow::Samples second,
                                     RowWindow::Samples weightQ10) {
    return hn::Add(first, hn::MulHigh(hn::ShiftLeft<6>(hn::Sub(second, first)), weightQ10));
}

inline void StoreAsBytes(RowWindow::Samples samples, uint8_t* bytes) {
    constexpr hn::FixedTag<uint8_t, RowWindow::kSamples> kTag;
    hn::StoreU(hn::DemoteTo(kTag, samples), kTag, bytes);
}

}  // namespace zel::cpudraw
