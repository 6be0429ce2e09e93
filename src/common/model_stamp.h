// Who wrote a model file, and what: each trainer ends the file that it writes with this stamp. The library does not
// read it; the tests hold every shipped model to the trainer of the tree and to the body before the stamp.
#pragma once

#include <array>
#include <type_traits>

namespace zel {

struct ModelStamp {
    std::array<char, 8> magic;           // The trainer's own word, such as "fd-stamp".
    std::array<char, 64> trainerDigest;  // The SHA-256 of all that the trainer is built from or runs, in hex.
    std::array<char, 64> bodyDigest;     // The SHA-256 of the model before the stamp, in hex.
};

static_assert(std::is_trivially_copyable_v<ModelStamp> && sizeof(ModelStamp) == 136, "the stamp has no padding");

}  // namespace zel
