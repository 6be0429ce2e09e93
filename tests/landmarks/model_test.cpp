// A training run that skips a lesson still writes a whole file. These tests notice.
#include "landmarks/model.h"
#include "landmarks/crop.h"
#include "support/trainer_stamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

namespace zel {

std::span<const uint8_t> LandmarkModelFile();

namespace landmarks {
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

// What training/landmarks writes of the tables that move single points. A model that breaks one of these rules was
// not written by it.
struct WriterRules {
    static constexpr int32_t kMaxBoostedReach = 1;  // Pixels to either side, along each axis.
    static constexpr int32_t kMaxSearchReach = 3;   // Candidates to either side.

    static void CheckFlags(const auto& refiners, const char* level) {
        for (int point = 0; point < kRegressedCount; ++point) {
            EXPECT_LE(refiners.regressed[point], 1) << level << " point " << point;
            EXPECT_LE(refiners.refined[point], 1) << level << " point " << point;
        }
    }

    // A search has the same number of candidates along each axis; they lie two pixels apart across the crop whose
    // every second column is searched.
    static void CheckSearches(const PointRefiners<kSearchedCount>& refiners, int32_t cropWidth, const char* level) {
        for (const PointSearch& search : refiners.searches) {
            const int32_t reach = search.range.y / kPixel;
            EXPECT_EQ(search.range.y, reach * kPixel) << level;
            EXPECT_TRUE(reach >= 1 && reach <= kMaxSearchReach) << level << " reaches " << reach;
            EXPECT_EQ(search.range.x, (cropWidth == kMediumCrop.width ? 2 : 1) * search.range.y) << level;
            EXPECT_NE(std::ranges::count(search.filter, 0), kDescriptorSize) << level;
        }
    }

    // A detector looks along one axis or both, about the point; one that does not help is switched off by votes
    // of 0, and keeps its window.
    static void CheckDetectors(const BoostedDetectors& detectors, const char* level) {
        const auto check = [&](const BoostedDetector& detector, int point) {
            const SearchWindow& window = detector.window;
            const int32_t reachX = window.left - 1, reachY = window.up - 1;
            EXPECT_TRUE(reachX >= 0 && reachY >= 0 && reachX <= kMaxBoostedReach && reachY <= kMaxBoostedReach &&
                        reachX + reachY > 0)
                << level << " point " << point << " reaches " << reachX << " x " << reachY;
            EXPECT_EQ(window.columns, 2 * reachX + 1) << level << " point " << point;
            EXPECT_EQ(window.rows, 2 * reachY + 1) << level << " point " << point;
            for (const WeakClassifier& classifier : detector.classifiers) {
                EXPECT_TRUE(classifier.feature >= HaarFeature::kLeftRight &&
                            classifier.feature <= HaarFeature::kMiddleThird)
                    << level << " point " << point;
                EXPECT_EQ(classifier.reserved, (std::array<uint8_t, 3>{})) << level << " point " << point;
            }
        };
        for (size_t i = 0; i < detectors.upper.size(); ++i) check(detectors.upper[i], kBoostedUpperPoints[i]);
        for (size_t i = 0; i < detectors.lips.size(); ++i) check(detectors.lips[i], kOuterLips.first + int(i));
    }
};

// The shipped model is the one that the tree's trainer writes: it carries the trainer's stamp, and holds nothing
// that the trainer cannot write. When this fails, train again with the command of docs/models.md.
// The model that came with the library before its trainer existed, by its SHA-256. No training has yet beaten it on
// every figure, so it still ships; it is the one file that may lack the stamp, and the check says so by skipping. It
// was last held against the model of the trainer of this digest: once anything that the trainer is built from
// changes, train it again and judge its model (docs/models.md) before this digest may follow.
constexpr std::string_view kModelBeforeItsTrainer = "a51b3c1d2bf8c31ba337d28c0d75ab0389ecd311cf3efae597b226a1d30f5d65";
constexpr std::string_view kTrainerLastJudged = "b8d206b1116f8259065153eabf3e650c0d2891e52993ad0fa88de946a982be4b";

TEST(Model, IsWhatTheTreesTrainerWrites) {
    const std::span<const uint8_t> file = LandmarkModelFile();
    if (file.size() == sizeof(Model) && std::string_view(ZEL_LANDMARK_MODEL_DIGEST) == kModelBeforeItsTrainer) {
        ASSERT_EQ(std::string_view(ZEL_LANDMARK_TRAINER_DIGEST), kTrainerLastJudged)
            << "the landmark trainer has changed since the shipped model was last held against its model";
        GTEST_SKIP() << "the shipped model predates its trainer, which does not yet beat it on every figure";
    }
    test::ExpectTrainersStamp(file, sizeof(Model), {kModelStampMagic.data(), kModelStampMagic.size()},
                              ZEL_LANDMARK_TRAINER_DIGEST);

    const Model& model = EmbeddedModel();
    WriterRules::CheckFlags(model.coarse.points, "128");
    WriterRules::CheckFlags(model.medium.points, "192");
    WriterRules::CheckFlags(model.fine.points, "320");
    WriterRules::CheckSearches(model.coarse.points, kCoarseCrop.width, "128");
    WriterRules::CheckSearches(model.medium.points, kMediumCrop.width, "192");
    WriterRules::CheckDetectors(model.coarse.boosted, "128");
    WriterRules::CheckDetectors(model.medium.boosted, "192");
    WriterRules::CheckDetectors(model.fine.boosted, "320");
}

}  // namespace
}  // namespace landmarks
}  // namespace zel
