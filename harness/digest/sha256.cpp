/*
 * Hashes a run of bytes in one call. Whole 64-byte blocks are compressed straight from the
 * caller's memory; then a zeroed buffer takes the leftover bytes, the padding and the bit length,
 * and goes through the same compression as one or two more blocks. The eight-word state is all
 * that passes from block to block, so the blocks must be taken in order.
 */
#include "digest/sha256.h"

#include <algorithm>
#include <array>
#include <bit>

namespace digest {
namespace {

constexpr size_t kBlockBytes = 64;
constexpr size_t kLengthBytes = 8;  // The message's length in bits ends the last block, big-endian.

constexpr std::array<uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::array<uint32_t, 8> kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

using State = std::array<uint32_t, 8>;

// Bit by bit: where `selector` has a 1 the result takes the bit of `ifSet`, elsewhere that of
// `ifClear`.
uint32_t Choose(uint32_t selector, uint32_t ifSet, uint32_t ifClear) {
    return (selector & ifSet) ^ (~selector & ifClear);
}

// Each bit is the value that at least two inputs share: for 1, 1, 0 the three products are 1, 0,
// 0, and their xor is 1.
uint32_t Majority(uint32_t first, uint32_t second, uint32_t third) {
    return (first & second) ^ (first & third) ^ (second & third);
}

// One block into the state. The working words run from the newest (0) to the oldest (7); each round makes a new
// newest word, and adds to the fifth.
void Compress(State& state, std::span<const uint8_t, kBlockBytes> block) {
    std::array<uint32_t, 64> schedule{};
    for (size_t word = 0; word < 16; ++word) {
        // Big-endian on every machine: 0x61 0x62 0x63 0x80 give 0x61626380. The bytes are widened
        // first, since a promoted byte would be a signed int, whose sign bit the shift by 24
        // reaches.
        schedule[word] = uint32_t{block[4 * word]} << 24 | uint32_t{block[4 * word + 1]} << 16 |
                         uint32_t{block[4 * word + 2]} << 8 | uint32_t{block[4 * word + 3]};
    }
    for (size_t word = 16; word < schedule.size(); ++word) {
        const uint32_t early = schedule[word - 15];
        const uint32_t late = schedule[word - 2];
        const uint32_t mixEarly = std::rotr(early, 7) ^ std::rotr(early, 18) ^ (early >> 3);
        const uint32_t mixLate = std::rotr(late, 17) ^ std::rotr(late, 19) ^ (late >> 10);
        // Word 16 draws on words 0, 1, 9 and 14, so the words are filled in ascending order. The
        // sums wrap at 32 bits, as SHA-256 wants.
        schedule[word] = schedule[word - 16] + mixEarly + schedule[word - 7] + mixLate;
    }

    State working = state;
    for (size_t round = 0; round < schedule.size(); ++round) {
        const uint32_t newest = working[0];
        const uint32_t fifth = working[4];
        const uint32_t mixFifth = std::rotr(fifth, 6) ^ std::rotr(fifth, 11) ^ std::rotr(fifth, 25);
        const uint32_t mixNewest = std::rotr(newest, 2) ^ std::rotr(newest, 13) ^ std::rotr(newest, 22);
        const uint32_t fromFifth =
            working[7] + mixFifth + Choose(fifth, working[5], working[6]) + kRoundConstants[round] + schedule[round];
        const uint32_t fromNewest = mixNewest + Majority(newest, working[1], working[2]);
        // Both sums are complete by now, because the shift drops the oldest word and moves the
        // others. The former fourth word then stands at index 4, where `fromFifth` is added.
        std::shift_right(working.begin(), working.end(), 1);
        working[0] = fromFifth + fromNewest;
        working[4] += fromFifth;
    }
    // The rounds work on a copy so that the state from before the block is still there to be
    // added.
    for (size_t word = 0; word < state.size(); ++word) state[word] += working[word];
}

}  // namespace

std::string Sha256Hex(std::span<const uint8_t> bytes) {
    State state = kInitialState;
    const size_t wholeBlocks = bytes.size() / kBlockBytes;
    for (size_t block = 0; block < wholeBlocks; ++block) {
        Compress(state, bytes.subspan(block * kBlockBytes).first<kBlockBytes>());
    }

    // The rest, a one bit, zeros and the length: one block, or two where the length does not fit behind the rest.
    std::array<uint8_t, 2 * kBlockBytes> tail{};
    const std::span<const uint8_t> rest = bytes.subspan(wholeBlocks * kBlockBytes);
    std::ranges::copy(rest, tail.begin());
    // `rest` has at most 63 bytes, so this byte fits even when the first block is nearly full.
    tail[rest.size()] = 0x80;
    // With 55 bytes left, 55 + 1 + 8 = 64 still fits one block; 56 bytes need 65 and take two.
    const size_t tailBytes = rest.size() + 1 + kLengthBytes <= kBlockBytes ? kBlockBytes : 2 * kBlockBytes;
    const uint64_t lengthInBits = uint64_t{bytes.size()} * 8;
    for (size_t byte = 0; byte < kLengthBytes; ++byte) {
        // The lowest byte goes last: a message of 3 bytes has 24 bits, so its block ends in 0x18
        // after seven zeros.
        tail[tailBytes - 1 - byte] = static_cast<uint8_t>(lengthInBits >> (8 * byte));
    }
    for (size_t offset = 0; offset < tailBytes; offset += kBlockBytes) {
        Compress(state, std::span(tail).subspan(offset).first<kBlockBytes>());
    }

    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const uint32_t word : state) {
        // From the top four bits down, so that each word gives eight digits, leading zeros
        // included.
        for (int shift = 28; shift >= 0; shift -= 4) hex += kDigits[(word >> shift) & 0xf];
    }
    return hex;
}

}  // namespace digest
