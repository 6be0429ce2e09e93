// The other half of the library's LZW decoder.
#pragma once

#include <map>
#include <span>
#include <vector>

#include "cpudraw/effects/spotlight/lzw.h"

namespace zel::cpudraw {

// Greedy: each code stands for the longest string already in `longer`, and that string with the
// byte after it then gets the code `pending`. Empty input gives the end code alone.
inline std::vector<uint8_t> EncodeLzw(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> stream;
    size_t bitCount = 0;
    uint32_t pending = kLzwFirstString;
    const auto put = [&](uint32_t code) {
        // The highest bit goes first. The width depends on `pending`, so each code is written
        // before `pending` moves on.
        for (int bit = LzwCodeWidth(pending) - 1; bit >= 0; --bit, ++bitCount) {
            if (bitCount % 8 == 0) stream.push_back(0);
            stream.back() |= (code >> bit & 1) << (7 - bitCount % 8);
        }
    };

    std::map<std::pair<uint32_t, uint8_t>, uint32_t> longer;  // A string and a byte give the code of both together.
    for (size_t next = 0; next < bytes.size();) {
        uint32_t code = bytes[next++];
        while (next < bytes.size() && longer.contains({code, bytes[next]})) code = longer[{code, bytes[next++]}];
        put(code);
        if (next < bytes.size()) longer[{code, bytes[next]}] = pending;
        // Counts on even after the last string, which adds no entry, so the end code's width
        // follows the new count. When the codes run out, the clear code is written before the
        // reset, at the width for the full count.
        if (++pending == kLzwCodeCount) {
            put(kLzwClearCode);
            pending = kLzwFirstString;
            longer.clear();
        }
    }
    put(kLzwEndCode);
    return stream;
}

}  // namespace zel::cpudraw
