// A training run that skips a lesson still writes a whole file. These tests notice.
#include "landmarks/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

namespace zel::landmarks {
namespace {

class TrainedTables {
public:
    // Each table must hold something, and something else than every table before it.
    void Check(const auto&... tables) { (CheckBytes({reinterpret_cast<const char*>(&tables), sizeof(tables)}), ...); }

    void CheckEach(const auto&... lists) {
        (std::ranges::for_each(lists, [&](const auto& table) { Check(table); }), ...);
    }

private:
    void CheckBytes(std::string_view bytes) {
        const ptrdiff_t offset = bytes.data() - reinterpret_cast<const char*>(&EmbeddedModel());
        EXPECT_NE(bytes.find_first_not_of('\0'), bytes.npos) << "zeros at byte " << offset;
        EXPECT_TRUE(seen_.insert(bytes).second) << "a copy at byte " << offset;
    }

    std::set<std::string_view> seen_;
};

TEST(Model, EveryTableIsTrainedOnItsOwn) {
    const auto& [start, coarse, medium, fine, searchOrientations] = EmbeddedModel();
    TrainedTables tables;
    tables.Check(start.mean, start.yawBasis, start.pitchBasis, coarse.frontalSet, coarse.reducedSet,
                 coarse.mirroredSemiProfileStart, medium.set, fine.set);
    tables.CheckEach(coarse.semiProfileSets, coarse.profileSets, searchOrientations);

    tables.Check(coarse.frontal.globalStep, coarse.semiProfile.globalStep, coarse.profile.globalStep,
                 coarse.reduced.globalStep, coarse.innerStep);
    tables.CheckEach(coarse.frontal.steps, coarse.semiProfile.steps, coarse.profile.steps, coarse.reduced.steps);

    const RegionModel& regions = coarse.regions;
    tables.CheckEach(regions.outline, regions.nose.steps, regions.mouth.steps);
    for (const int side : {0, 1}) {
        tables.CheckEach(regions.browAndEye[side], regions.brows[side], regions.eyes[side].steps);
    }

    tables.Check(coarse.firstScore, coarse.secondScore, coarse.contourScore);
    tables.CheckEach(coarse.confidence);
    tables.Check(coarse.narrowShape, coarse.wideShape, medium.shape);

    const auto checkLevel = [&](const auto& level) {
        tables.Check(level.regionShapes.eyes, level.regionShapes.lips);
        tables.CheckEach(level.points.regressions, level.points.searches, level.boosted.upper, level.boosted.lips);
    };
    checkLevel(coarse);
    checkLevel(medium);
    checkLevel(fine);
}

}  // namespace
}  // namespace zel::landmarks
