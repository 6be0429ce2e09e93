#include "common/fixed_point.h"

#include <cmath>

namespace zel {

uint32_t IntSqrt(uint64_t value) {
    // The floating-point root is exact below 2^52, and at most one too large above.
    const uint64_t root = SaturatingCast<uint32_t>(std::sqrt(static_cast<double>(value)));
    return static_cast<uint32_t>(root * root > value ? root - 1 : root);
}

}  // namespace zel
