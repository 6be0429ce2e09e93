// The model files that the trainers write: the model's bytes, then the stamp of common/model_stamp.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace digest {

// `body` followed by the stamp of the trainer `magic` (8 characters) whose digest is `trainerDigest` (64 hexadecimal
// digits, ZEL_<model>_TRAINER_DIGEST), and the digest of `body`. Throws std::invalid_argument on other sizes.
std::vector<uint8_t> StampedModel(std::span<const uint8_t> body, std::string_view magic,
                                  std::string_view trainerDigest);

}  // namespace digest
