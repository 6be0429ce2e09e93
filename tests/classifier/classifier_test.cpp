/*
 * Drives the age and gender classifier through its function table, from creation to answers, on a
 * photograph whose results are known. The fixture keeps the counting allocator, the classifier and
 * the last result together: Create must succeed before Classify, which goes through classifier_,
 * and the tests then read result_. Further tests check the limits of a face description, the
 * history of tracked faces, the size and stamp of the linked weights, and what remains after
 * failed allocations.
 */
#include "classifier/classifier.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "photo/frame.h"
#include "support/counting_allocator.h"
#include "support/photographs.h"
#include "support/trainer_stamp.h"

namespace zel {

// Declared outside the unnamed namespace below, where the same name would be a separate function
// that the linker could not find elsewhere.
std::span<const uint8_t> ClassifierWeights();

namespace {

// Counted in int16_t values, so the weights take 2,707,338 bytes, to which the size test adds the
// trainer's stamp.
constexpr size_t kWeightCount = 1'353'669;
constexpr uint32_t kAdult = 2;
constexpr uint32_t kFemale = 1;
constexpr FcFace kAstronaut{.eye1 = {204, 101}, .eye2 = {247, 103}};

class Classifier : public testing::Test {
protected:
    // The new classifier is created before reset() releases the former one, so both can be alive
    // for a moment. `created` starts as null, so a failure that leaves it untouched empties
    // classifier_.
    ZelStatus Create(const FcConfig& config) {
        FcClassifier* created = nullptr;
        const ZelStatus status =
            FcGetInterface()->ops->CreateClassifier(FcGetInterface(), &allocator_, &config, &created);
        classifier_.reset(created);
        return status;
    }

    ZelStatus Classify(const FcFace& face, const photo::Frame& frame) {
        const ZelImage image = frame.image();
        const ZelStatus status = classifier_->ops->FcClassify(classifier_.get(), &face, &image, &result_);
        // result_ outlives the call, so a failing call also has to clear the pointer that an
        // earlier success left there.
        EXPECT_EQ(result_ != nullptr, status == ZEL_OK);
        return status;
    }

    const photo::Frame astronaut_{test::Astronaut(), ZEL_IMG_GRAY, /*padding=*/5};
    // Declared before classifier_ and therefore destroyed after it, as the classifier is created
    // from this allocator.
    test::CountingAllocator allocator_;
    Component<FcClassifier> classifier_;
    const FcResult* result_ = nullptr;
};

TEST_F(Classifier, SeesAWomanAtAnySizeAndRoll) {
    ASSERT_EQ(Create({.features = kFcAge | kFcGender}), ZEL_OK);
    const photo::Frame small(photo::Resize(test::Astronaut(), 256, 256), ZEL_IMG_GRAY);
    const photo::Frame upsideDown(photo::Rotate(test::Astronaut(), 180), ZEL_IMG_GRAY);
    // Halving the picture halves the eye coordinates, so 101 becomes 50. Half a turn maps x to 511
    // - x and y to 511 - y, so the eye at 204, 101 moves to 307, 410.
    const std::pair<const photo::Frame&, FcFace> cases[] = {
        {astronaut_, kAstronaut},
        {small, {.eye1 = {102, 50}, .eye2 = {123, 51}}},
        {upsideDown, {.eye1 = {307, 410}, .eye2 = {264, 408}}},
    };
    for (const auto& [frame, face] : cases) {
        ASSERT_EQ(Classify(face, frame), ZEL_OK);
        EXPECT_EQ(result_->ageClass, kAdult);
        EXPECT_EQ(result_->genderClass, kFemale);
        EXPECT_GE(result_->agePercentages[kAdult], 60);
        // Leaves room for percentages that lose their fractions: a sum from 98 to 100 passes.
        EXPECT_NEAR(result_->genderPercentages[0] + result_->genderPercentages[1], 99, 1);
    }
}

TEST_F(Classifier, AnswersOnlyWhatWasAskedFor) {
    ASSERT_EQ(Create({.features = kFcAge, .history = 1}), ZEL_OK);
    FcFace face = kAstronaut;
    face.id = 3;
    ASSERT_EQ(Classify(face, astronaut_), ZEL_OK);
    EXPECT_EQ(result_->ageClass, kAdult);
    EXPECT_EQ(result_->genderClass, kFcNoClass);
    EXPECT_EQ(result_->genderPercentages, nullptr);

    EXPECT_EQ(Create({.features = 0}), ZEL_INVALID_ARG);
    EXPECT_EQ(Create({.size = 8, .features = kFcAge}), ZEL_INVALID_ARG);
    EXPECT_EQ(Create({.features = kFcAge | kFcCombined}), ZEL_NOT_SUPPORTED);
}

// A face with only a rectangle cannot be classified, so it gets an answer only from the history.
TEST_F(Classifier, StopsLookingAfterTenFramesOfATrackedFace) {
    // On the eleventh frame the box is answered if a history is kept and the id is not 0. Lacking
    // either, there is nothing to recall.
    const struct {
        uint32_t history, id;
        ZelStatus eleventh;
    } cases[] = {{1, 7, ZEL_OK}, {1, 0, ZEL_FAIL}, {0, 7, ZEL_FAIL}};
    for (const auto& [history, id, eleventh] : cases) {
        ASSERT_EQ(Create({.features = kFcGender, .history = history}), ZEL_OK);
        FcFace face = kAstronaut;
        face.id = id;
        const FcFace box{.rect = {0, 0, 50, 50}, .id = id};
        // The box is tried before each classified frame, so its last failure in this loop comes
        // after nine of them: nine frames do not yet make an answer final.
        for (int frame = 0; frame < 10; ++frame) {
            EXPECT_EQ(Classify(box, astronaut_), ZEL_FAIL);
            EXPECT_EQ(Classify(face, astronaut_), ZEL_OK);
        }
        EXPECT_EQ(Classify(box, astronaut_), eleventh);
        EXPECT_TRUE(!result_ || result_->genderClass == kFemale);
        EXPECT_EQ(classifier_->ops->FcResetHistory(classifier_.get()), ZEL_OK);
        EXPECT_EQ(Classify(box, astronaut_), ZEL_FAIL);
    }
}

TEST_F(Classifier, ChecksTheFace) {
    ASSERT_EQ(Create({.features = kFcAge}), ZEL_OK);
    // Eyes 6 across and 8 down are 10 pixels apart and pass, while 9 is too small. The distance
    // from INT_MIN to INT_MAX does not fit an int. A box of 20 passes the size check and then
    // fails for want of eyes, whereas 19 is refused for its size. A roll of 180 is accepted and
    // -180 is not.
    const std::pair<FcFace, ZelStatus> cases[] = {
        {{.eye1 = {100, 100}, .eye2 = {106, 108}}, ZEL_OK},
        {{.eye1 = {100, 100}, .eye2 = {109, 100}}, ZEL_FACE_TOO_SMALL},
        {{.eye1 = {-1000000, -1000000}, .eye2 = {1000000, 1000000}}, ZEL_OK},
        {{.eye1 = {INT_MIN, INT_MIN}, .eye2 = {INT_MAX, INT_MAX}}, ZEL_INVALID_ARG},
        {{.rect = {0, 0, 20, 20}, .roll = 180}, ZEL_FAIL},
        {{.rect = {0, 0, 19, 20}}, ZEL_FACE_TOO_SMALL},
        {{.rect = {0, 0, 20, 20}, .roll = -180}, ZEL_INVALID_ARG},
        {{.size = 48, .eye1 = {204, 101}, .eye2 = {247, 103}}, ZEL_INVALID_ARG},
    };
    for (const auto& [face, status] : cases) EXPECT_EQ(Classify(face, astronaut_), status);
    EXPECT_EQ(Classify(kAstronaut, photo::Frame(512, 512, ZEL_IMG_I420)), ZEL_NOT_SUPPORTED);
}

// The networks take their layers from the weights in turn, with nothing to tell them where the file ends.
TEST_F(Classifier, DescribesItselfAndCarriesEveryWeight) {
    const FcInterface* library = FcGetInterface();
    const FcLibraryInfo* info = library->ops->FcGetLibraryInfo(library);
    EXPECT_EQ(info->version, 0x04010000u);
    EXPECT_STREQ(info->versionText, "4-1");
    EXPECT_GE(std::strlen(info->buildTime), std::strlen("Jan  1 2000 00:00:00"));

    // Starts as a pointer to itself, so the null found afterwards must come from the call.
    void* reserved = &reserved;
    EXPECT_EQ(library->ops->FcReserved(library, 0, 0, &reserved), ZEL_NOT_SUPPORTED);
    EXPECT_EQ(reserved, nullptr);

    EXPECT_EQ(ClassifierWeights().size(), kWeightCount * sizeof(int16_t) + test::kTrainerStampBytes);
}

// The shipped weights are the ones that the tree's trainer writes. When this fails, train again with the command of
// docs/models.md.
TEST(Weights, AreWhatTheTreesTrainerWrites) {
    test::ExpectTrainersStamp(ClassifierWeights(), kWeightCount * sizeof(int16_t), "cf-stamp",
                              ZEL_CLASSIFIER_TRAINER_DIGEST);
}

TEST_F(Classifier, SurvivesEveryFailedAllocation) {
    // Each round lets a later request fail. The loop ends once creation finishes without reaching
    // the chosen request, and that classifier must exist. No block may be alive after a failure,
    // since the rounds before it left no classifier behind.
    for (long request = 0;; ++request) {
        allocator_.FailAt(request);
        const ZelStatus status = Create({.features = kFcAge | kFcGender});
        if (!allocator_.hasFailed()) break;
        EXPECT_EQ(status, ZEL_NO_SYSTEM_RESOURCES);
        EXPECT_EQ(allocator_.liveBlocks(), 0);
    }
    EXPECT_NE(classifier_, nullptr);
}

}  // namespace
}  // namespace zel
