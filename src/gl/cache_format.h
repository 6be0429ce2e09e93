// The layout of a binary shader cache file. No GL and no files here: only bytes.
//
// Integers are 32 bits, little-endian.
//   0       "QZ_GL_INFO" and its NUL, then zeros but for byte 15, which is 1, and byte 16, the "encrypted" flag
//   32      length of the information text, a multiple of 4
//   36      the text: banner, date and shader digest, each ended by CR LF, then a description of the device
//   then    to the end of the file, for each program: id, length of the binary, its format, the binary, zeros up to
//           a multiple of 4
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "gl/program_library.h"

namespace zel::gl {

inline constexpr size_t kCacheHeadBytes = 36;
inline constexpr size_t kRecordHeadBytes = 12;

constexpr size_t PadToWord(size_t bytes) {
    return (bytes + 3) & ~size_t{3};
}

// The line of the information text that tells from which shader code the binaries were built, with its CR LF.
using DigestLine = std::array<char, 40>;
DigestLine MakeDigestLine(std::span<const ProgramSource> sources);

// One program's binary inside the file's bytes. Empty when the file has none.
struct CacheSlot {
    uint32_t format = 0;
    std::span<const uint8_t> binary;
};
using CacheSlots = std::array<CacheSlot, kMaxPrograms>;

enum class CacheVerdict {
    kUsable,
    kForeign,  // not a cache, or one of another library or build: to be removed
    kDamaged,  // a length or an id is out of bounds
};

// Checks `file`, whatever it holds, and points the slots at its binaries; they count only for a usable file.
// Logs what is wrong.
CacheVerdict ParseShaderCache(std::span<const uint8_t> file, const ProgramLibrary& library, const DigestLine& digest,
                              CacheSlots& slots);

// Write into zeroed memory.
void WriteCacheHead(size_t textBytes, uint8_t* file);
void WriteRecordHead(int id, size_t binaryBytes, uint32_t format, uint8_t* record);

}  // namespace zel::gl
