// Whether a shipped model file is what the tree's trainer writes. Each trainer ends its file with a stamp of 72 bytes:
// a magic word of its own, then the SHA-256, in hex, of the trainer's sources, which the build gives the tests as
// ZEL_<model>_TRAINER_DIGEST. The library reads only the model before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zel::test {

inline constexpr size_t kTrainerStampBytes = 8 + 64;

// Checks that `file` is `modelBytes` of model followed by the stamp `magic` and `trainerDigest`.
void ExpectTrainersStamp(std::span<const uint8_t> file, size_t modelBytes, std::string_view magic,
                         std::string_view trainerDigest);

}  // namespace zel::test
