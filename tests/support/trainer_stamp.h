// Whether a shipped model file is what the tree's trainer writes. Each trainer ends its file with the stamp of
// common/model_stamp.h: a magic word of its own, the digest of all that the trainer is built from, which the build
// gives the tests as ZEL_<model>_TRAINER_DIGEST, and the digest of the model before the stamp. The library reads only
// the model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/model_stamp.h"

namespace zel::test {

inline constexpr size_t kTrainerStampBytes = sizeof(ModelStamp);

// Checks that `file` is `modelBytes` of model followed by the stamp `magic` and `trainerDigest`, and the digest of
// those bytes of model.
void ExpectTrainersStamp(std::span<const uint8_t> file, size_t modelBytes, std::string_view magic,
                         std::string_view trainerDigest);

}  // namespace zel::test
