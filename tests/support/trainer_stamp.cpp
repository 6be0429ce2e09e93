/*
 * Splits a model file into the model and the stamp behind it, and checks the stamp's magic word
 * and both digests.
 */
#include "support/trainer_stamp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "digest/sha256.h"

namespace zel::test {

void ExpectTrainersStamp(std::span<const uint8_t> file, size_t modelBytes, std::string_view magic,
                         std::string_view trainerDigest) {
    // Everything below relies on this exact size, so a mismatch ends the check here.
    if (file.size() != modelBytes + kTrainerStampBytes) {
        ADD_FAILURE() << "the model carries no trainer's stamp: " << file.size() << " bytes for a model of "
                      << modelBytes;
        return;
    }
    ModelStamp stamp;
    // Copied, since the stamp may start at an address that does not suit its type.
    std::memcpy(&stamp, file.data() + modelBytes, sizeof(stamp));
    const auto text = [](const auto& characters) { return std::string_view(characters.data(), characters.size()); };
    EXPECT_EQ(text(stamp.magic), magic);
    EXPECT_EQ(text(stamp.trainerDigest), trainerDigest) << "the model was written by another trainer than the tree's";
    EXPECT_EQ(text(stamp.bodyDigest), digest::Sha256Hex(file.first(modelBytes)))
        << "the model is not the one that its trainer wrote";
}

}  // namespace zel::test
