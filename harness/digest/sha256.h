// SHA-256 (FIPS 180-4) of a run of bytes, for the stamps of the model files: the trainers write the digest of the model
// that they wrote, and the tests compute it again from the model that ships.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace digest {

// The 32 bytes of the digest as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::span<const uint8_t> bytes);

}  // namespace digest
