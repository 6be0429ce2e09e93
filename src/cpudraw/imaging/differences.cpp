/*
 * Adds up the absolute differences between two equally large rectangles of one plane.
 * SumOfDifferences works on 8 bytes at a time and hands over to the plain loop where its wider
 * reads would pass the plane's right edge; both give the same total.
 */
#include "cpudraw/imaging/differences.h"

#include <hwy/highway.h>

#include <algorithm>
#include <cstdlib>

namespace zel::cpudraw {

namespace hn = hwy::HWY_NAMESPACE;

int64_t SumOfDifferencesPlainly(Plane<const uint8_t> bytes, Point first, Point second, Size size) {
    int64_t total = 0;
    for (int32_t y = 0; y < size.height; ++y) {
        const uint8_t* a = bytes.Row(first.y + y) + first.x;
        const uint8_t* b = bytes.Row(second.y + y) + second.x;
        // A row's sum fits in 32 bits up to a width of some 8 million; the total may need more.
        int32_t sum = 0;
        for (int32_t x = 0; x < size.width; ++x) sum += std::abs(a[x] - b[x]);
        total += sum;
    }
    return total;
}

// The rectangles are often narrower than a vector, so it goes down columns of 8 bytes and masks what lies beyond them.
int64_t SumOfDifferences(Plane<const uint8_t> bytes, Point first, Point second, Size size) {
    constexpr int32_t kColumnWidth = 8;
    constexpr hn::FixedTag<uint8_t, kColumnWidth> kByteTag;
    constexpr hn::FixedTag<uint64_t, 1> kSumTag;
    // The width rounded up to whole columns, as the last load reads all 8 bytes: 13 becomes 16,
    // and the mask then keeps 5 bytes of the second column.
    const int32_t widthRead = (size.width + kColumnWidth - 1) & -kColumnWidth;
    if (std::max(first.x, second.x) + widthRead > bytes.width) {
        return SumOfDifferencesPlainly(bytes, first, second, size);
    }

    auto total = hn::Zero(kSumTag);
    for (int32_t x = 0; x < size.width; x += kColumnWidth) {
        const auto inside = hn::FirstN(kByteTag, std::min(size.width - x, kColumnWidth));
        for (int32_t y = 0; y < size.height; ++y) {
            const auto a = hn::LoadU(kByteTag, bytes.Row(first.y + y) + first.x + x);
            const auto b = hn::LoadU(kByteTag, bytes.Row(second.y + y) + second.x + x);
            // Larger minus smaller gives the absolute difference without leaving unsigned bytes.
            const auto differences = hn::Sub(hn::Max(a, b), hn::Min(a, b));
            total = hn::Add(total, hn::SumsOf8(hn::IfThenElseZero(inside, differences)));
        }
    }
    return static_cast<int64_t>(hn::GetLane(total));
}

}  // namespace zel::cpudraw
