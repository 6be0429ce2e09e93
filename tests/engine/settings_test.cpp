/*
 * Checks which levels a face gets from a configuration that holds several records. Each test
 * builds its Settings from a list through SettingsWith and then asks LevelsFor with a face id and
 * a classification. A record for the id comes before one for the category, then the one for all
 * categories, and last the frame's own settings.
 */
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel::engine {
namespace {

Settings SettingsWith(const std::vector<FaceEffectConfig>& records) {
    return Settings::CopyOf({.settings = {.sksm = 7, .skto = 8},
                             .faceConfigCount = static_cast<uint32_t>(records.size()),
                             .faceConfigs = records.data()});
}

TEST(Settings, AFaceTakesTheClosestRecord) {
    constexpr uint32_t kId = 9;
    constexpr Classification kGirl{.age = 1, .gender = 1};
    std::vector<FaceEffectConfig> records = {{ZEL_FACE_CONFIG_INDIVIDUAL, ZEL_CATEGORY_GIRL, 99},
                                             {ZEL_FACE_CONFIG_GLOBAL, ZEL_CATEGORY_WOMAN, 99},
                                             {ZEL_FACE_CONFIG_GLOBAL, ZEL_CATEGORY_ALL, 3},
                                             {ZEL_FACE_CONFIG_GLOBAL, ZEL_CATEGORY_GIRL, 2},
                                             {ZEL_FACE_CONFIG_INDIVIDUAL, kId, 1}};
    EXPECT_EQ(SettingsWith(records).LevelsFor(kId + 1, {.age = 1}).sksm, 3);  // Half a result is no category.
    // The records run from the most distant to the closest, so each pop_back takes away the winner
    // of the last round. At 7 only the first two are left, an individual one that carries a
    // category number in place of the id and one for another category, and the frame's sksm
    // applies.
    for (const int expected : {1, 2, 3, 7}) {
        EXPECT_EQ(SettingsWith(records).LevelsFor(kId, kGirl).sksm, expected);
        records.pop_back();
    }
}

TEST(Settings, EachLevelKeepsItsNameAndOnly27RecordsCount) {
    std::vector<FaceEffectConfig> records(30, {.kind = ZEL_FACE_CONFIG_INDIVIDUAL});
    // Index 26 is the 27th record and still counts; index 27 is dropped, so face 2 gets 0. The
    // differing values 5 and 6 would show two levels that were swapped.
    records[26] = {.kind = ZEL_FACE_CONFIG_INDIVIDUAL, .selector = 1, .ecirc = 5, .eenh = 6};
    records[27] = {.kind = ZEL_FACE_CONFIG_INDIVIDUAL, .selector = 2, .ecirc = 5};
    const Settings settings = SettingsWith(records);
    EXPECT_EQ(settings.LevelsFor(1, {}).ecirc, 5);
    EXPECT_EQ(settings.LevelsFor(1, {}).eenh, 6);
    EXPECT_EQ(settings.LevelsFor(2, {}).ecirc, 0);
}

}  // namespace
}  // namespace zel::engine
