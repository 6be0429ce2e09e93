#include "support/trainer_stamp.h"

#include <gtest/gtest.h>

namespace zel::test {

void ExpectTrainersStamp(std::span<const uint8_t> file, size_t modelBytes, std::string_view magic,
                         std::string_view trainerDigest) {
    ASSERT_EQ(magic.size() + trainerDigest.size(), kTrainerStampBytes);
    if (file.size() != modelBytes + kTrainerStampBytes) {
        ADD_FAILURE() << "the model carries no trainer's stamp: " << file.size() << " bytes for a model of "
                      << modelBytes;
        return;
    }
    const std::string_view stamp(reinterpret_cast<const char*>(file.data() + modelBytes), kTrainerStampBytes);
    EXPECT_EQ(stamp.substr(0, magic.size()), magic);
    EXPECT_EQ(stamp.substr(magic.size()), trainerDigest) << "the model was written by another trainer than the tree's";
}

}  // namespace zel::test
