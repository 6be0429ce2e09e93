/*
 * Appends a stamp to a model's bytes, made of a magic word, the trainer's digest and the SHA-256
 * of the body alone, which is computed here.
 */
#include "digest/stamp.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "common/model_stamp.h"
#include "digest/sha256.h"

namespace digest {

std::vector<uint8_t> StampedModel(std::span<const uint8_t> body, std::string_view magic,
                                  std::string_view trainerDigest) {
    zel::ModelStamp stamp{};
    // The sizes must match exactly, because the copies below check no bounds.
    if (magic.size() != stamp.magic.size() || trainerDigest.size() != stamp.trainerDigest.size())
        throw std::invalid_argument("a stamp's word has 8 characters and its digest 64");
    std::ranges::copy(magic, stamp.magic.begin());
    std::ranges::copy(trainerDigest, stamp.trainerDigest.begin());
    std::ranges::copy(Sha256Hex(body), stamp.bodyDigest.begin());

    std::vector<uint8_t> file(body.begin(), body.end());
    file.resize(body.size() + sizeof(stamp));
    // A byte copy, since the end of the body need not be aligned for the stamp.
    std::memcpy(file.data() + body.size(), &stamp, sizeof(stamp));
    return file;
}

}  // namespace digest
