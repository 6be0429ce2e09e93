// LZW as in TIFF: codes of 9 to 16 bits, the most significant bit first, widened one code early.
#pragma once

#include <algorithm>
#include <bit>
#include <span>

#include "common/allocator.h"

namespace zel::cpudraw {

inline constexpr uint32_t kLzwClearCode = 256;
inline constexpr uint32_t kLzwEndCode = 257;
inline constexpr uint32_t kLzwFirstString = 258;
inline constexpr uint32_t kLzwCodeCount = 65536;

// The bits of a code while `pending` is the number that the next string will get.
constexpr int LzwCodeWidth(uint32_t pending) {
    return std::min(static_cast<int>(std::bit_width(pending)), 16);
}

// Gives the number of bytes decoded. ZEL_FAIL for a corrupt stream, or one that holds more than `output` takes.
Result<size_t> DecodeLzw(Allocator& allocator, std::span<const uint8_t> stream, std::span<uint8_t> output);

}  // namespace zel::cpudraw
