/*
 * Checks the weak features, the cascade built from them and the built-in model file. The feature
 * tests send single records through the evaluator table with an identity lookup table, comparing
 * transformed pictures with the original and a small ramp with figures worked out by hand. The
 * cascade test lays out a model file in memory and evaluates one window with it. The model file
 * tests walk the records of the built-in models, since evaluation relies on those records staying
 * inside the window and inside their tables.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "facedetect/cascade/box_layouts.h"
#include "facedetect/cascade/soft_cascade.h"
#include "integrated_picture.h"
#include "support/trainer_stamp.h"

namespace zel::facedetect {
namespace {

// With this table an evaluator gives the index that it selects.
constexpr auto kIdentity = [] {
    std::array<int16_t, kCensusLutSize> lut{};
    std::iota(lut.begin(), lut.end(), 0);
    return lut;
}();

// The evaluator is looked up by group and then by record type, so the type has to be below
// kFeatureTypeCount. The window starts at pixel (1, 1), because row 0 and column 0 of the test
// pictures lie outside it.
int32_t IndexOf(const WeakFeature& record, const WindowContext& window, int32_t norm, int group) {
    return kFeatureGroups[group][record.type](MakeEvalContext(window, 1, 1, norm, group, kIdentity.data()), record);
}

// The product is taken in uint32_t, where overflow wraps, and the shift keeps its top eight bits,
// so the result lies between 0 and 255. The factors of x and y differ, so that a mirrored or
// turned picture is not the same picture again.
int Noise(int x, int y) {
    return static_cast<int>((static_cast<uint32_t>(x * 61 + y * 997 + x * y * 13) * 2654435761u) >> 24);
}

TEST(FeatureEvaluators, EveryGroupSeesTheTransformedWindowAlike) {
    for (const int32_t pixelsPerUnit : {1, 3}) {
        const int32_t side = kFaceWindowSize * pixelsPerUnit;
        const IntegratedPicture original({side + 1, side + 1}, [](int x, int y) { return Noise(x - 1, y - 1); });
        for (int group = 1; group < kFeatureGroupCount; ++group) {
            const IntegratedPicture transformed({side + 1, side + 1}, [&](int x, int y) {
                Point point{x - 1, y - 1};
                // Half the group number, rounded down, is the count of quarter turns, and an odd
                // group mirrors x after them. Group 3 makes one turn, from (x, y) to (y, side - 1
                // - x), and then reads Noise at (side - 1 - y, side - 1 - x).
                for (int turn = 0; turn < group / 2; ++turn) point = {point.y, side - 1 - point.x};
                return Noise(group % 2 == 1 ? side - 1 - point.x : point.x, point.y);
            });
            for (uint8_t type = 0; type < kFeatureTypeCount; ++type) {
                for (uint8_t x = 5; x < 10; ++x) {
                    const CensusFeature census{{0, type, x, 12, 0}, 0};
                    // The sides of 4 and 2 differ, so a quarter turn that failed to exchange them
                    // would change the result.
                    const BoxFeature box{{0, type, x, 12, 4}, 2, 3, 0, 0};
                    // The cast gives both branches a common type. The reference then binds to the
                    // whole derived object, without a sliced copy, so an evaluator can still reach
                    // the fields beyond WeakFeature.
                    const WeakFeature& record = type < kCensusTypeCount ? static_cast<const WeakFeature&>(census) : box;
                    const int32_t scale = pixelsPerUnit * kUnitScale;
                    ASSERT_EQ(IndexOf(record, transformed.Context(kFaceWindowSize, scale), 15, group),
                              IndexOf(record, original.Context(kFaceWindowSize, scale), 15, 0))
                        << "type " << int{type} << ", group " << group;
                }
            }
        }
    }
}

TEST(FeatureEvaluators, GiveTheCodesAndBinsWorkedOutByHand) {
    // The window's first 3 x 3 pixels are 10, 20, ... 90.
    const IntegratedPicture ramp({23, 23}, [](int x, int y) { return x > 3 || y > 3 ? 0 : 10 * x + 30 * y - 30; });
    const WindowContext window = ramp.Context(kFaceWindowSize, kUnitScale);
    // Of the eight neighbours of the middle pixel, 50, the four from 60 to 90 are brighter, which
    // matches the four set bits.
    EXPECT_EQ(IndexOf(CensusFeature{{0, 4, 1, 1, 0}, 0}, window, 1, 0), 0b00001111);
    EXPECT_EQ(IndexOf(CensusFeature{{0, 8, 1, 1, 0}, 0}, window, 1, 0), 0b00001111);
    EXPECT_EQ(IndexOf(CensusFeature{{0, 4, 10, 10, 0}, 0}, window, 1, 0), 0) << "ties set no bit";

    const auto bin = [&](uint8_t type, int32_t norm, uint8_t shift) {
        // The expected bin is the box difference times norm, shifted right by shift and then by 5,
        // added to the middle bin 32. For type 10 that is -30 * 64 = -1920, then -480, then -15,
        // which gives 17. With the shift held at 31, -640 becomes -1 and not 0, hence bin 31.
        return IndexOf(BoxFeature{{0, type, 1, 1, 1}, 1, shift, 0, 0}, window, norm, 0);
    };
    EXPECT_EQ(bin(9, 64, 2), 27);   // (10 - 20) * 64 / 4 is five bins of 32 below the middle.
    EXPECT_EQ(bin(10, 64, 2), 17);  // 10 - 40
    EXPECT_EQ(bin(11, 64, 2), 32);  // 10 - 2 * 20 + 30
    EXPECT_EQ(bin(15, 64, 2), 12);  // 10 - 20 - 30 + 0
    EXPECT_EQ(bin(10, 640, 2), 0);  // Clamped.
    EXPECT_EQ(bin(9, 64, 40), 31);  // The shift stops at 31 and rounds down.
}

// A model file of 160 records whose tables hold one value each. Every threshold is 10 above the last.
struct FlatModel {
    static constexpr uint32_t kCount = 160;
    // Offsets in the file count from its first byte, so header has to stay the first member. No
    // offset leads to model, so it has to follow the header directly.
    ModelFileHeader header{};
    CascadeModel model{};
    CascadeStage stage{};
    CensusFeature records[kCount]{};
    int16_t luts[kCount][kCensusLutSize]{};

    FlatModel() {
        const auto offsetOf = [this](const void* part) {
            return static_cast<uint32_t>(static_cast<const char*>(part) - reinterpret_cast<const char*>(this));
        };
        // The sum of the values less 10 * kCount is the margin, and 2 in 16.16 fixed point scales
        // it. With 13 in the first table, 13 + 159 * 10 - 1600 leaves 3, which scores 6.
        model = {offsetOf(&stage), 1, 0, 10 * kCount, 2 << 16, kCount, 0, offsetOf(luts)};
        stage = {offsetOf(records), kCount, sizeof(CensusFeature)};
        for (uint32_t i = 0; i < kCount; ++i) {
            // A value of 10 raises the sum by as much as the threshold rises, so a lead gained at
            // one record is carried unchanged to the last.
            records[i] = {{static_cast<int32_t>(10 * (i + 1)), 4, 1, 1, 0}, i * kCensusLutSize};
            SetValue(i, 10);
        }
    }
    // The whole table is filled, so the record adds this value whatever index the picture
    // produces.
    void SetValue(uint32_t record, int16_t value) { std::ranges::fill(luts[record], value); }
};

TEST(SoftCascade, ForgivesAFewLateMissesAndKeepsTheMargin) {
    // An expected -1 is a rejection. With a tolerance of 38, a miss at record 19 rejects, five
    // from record 20 on are forgiven and a sixth is not; a roll of 30 lowers the five to three.
    // Five values of 0 cost 50, which alone would turn the margin of 3 into -47, so the expected 6
    // shows that forgiving a miss also restores the margin.
    struct Case {
        int32_t tolerance, roll;
        uint32_t firstMiss, missCount;
        int32_t expected;
    };
    // The first record leaves a margin of 3, which scores 6.
    const Case cases[] = {{0, 0, 0, 0, 6},    {0, 0, 100, 1, -1}, {38, 0, 19, 1, -1},  {38, 0, 20, 5, 6},
                          {38, 0, 20, 6, -1}, {38, 30, 20, 3, 6}, {38, 30, 20, 4, -1}, {-30, 0, 100, 1, -1}};
    const IntegratedPicture picture({23, 23}, Noise);
    for (const Case& test : cases) {
        // A new file for each case keeps the misses of the previous case out of it.
        const auto file = std::make_unique<FlatModel>();
        file->SetValue(0, 13);
        for (uint32_t i = 0; i < test.missCount; ++i) file->SetValue(test.firstMiss + i, 0);
        WindowContext window = picture.Context(kFaceWindowSize, kUnitScale);
        window.missTolerance = test.tolerance;
        window.roll = test.roll;
        const Cascade cascade(reinterpret_cast<const uint8_t*>(file.get()), 0);
        EXPECT_EQ(CascadeEvaluate(MakeEvalContext(window, 1, 1, 20, 0, cascade.luts()), cascade), test.expected)
            << "case " << &test - cases;
    }
}

// The evaluators check nothing, so this is what keeps their reads inside the image.
Rect ReadableArea(const ModelShape& shape) {
    const Rect window{0, 0, shape.windowSize, shape.windowSize};
    switch (shape.id) {
        case ModelId::kRoll30LeftHalf:
            return PartOfWindow(window, WindowPart::kLeftHalf);
        case ModelId::kRightHalf:
        case ModelId::kRoll30RightHalf:
            return PartOfWindow(window, WindowPart::kRightHalf);
        case ModelId::kTopHalf:
        case ModelId::kRoll30TopHalf:
            return PartOfWindow(window, WindowPart::kTopHalf);
        case ModelId::kRejectCrop:
            // Row 0 and column 0 are out of bounds here, so the middle of a census feature has to
            // be at 2 or beyond.
            return Rect::FromEdges(1, 1, shape.windowSize, shape.windowSize);
        default:
            return window;
    }
}

// The kind and the type are asserted before the casts and the reach calculation that depend on
// them. A failed ASSERT leaves this helper but not the caller's loop, so the remaining records are
// still checked.
void ExpectSoundRecord(const WeakFeature& record, bool isCensus, Rect area, uint32_t lutEntries) {
    ASSERT_EQ(record.type < kCensusTypeCount, isCensus);
    if (isCensus) {
        EXPECT_TRUE(area.Contains(Rect{record.x - 1, record.y - 1, 3, 3}));
        EXPECT_LE(static_cast<const CensusFeature&>(record).lut + kCensusLutSize, lutEntries);
        return;
    }
    ASSERT_LT(record.type, kFeatureTypeCount);
    const auto& feature = static_cast<const BoxFeature&>(record);
    EXPECT_TRUE(area.Contains(ReachOfBoxes(feature.type, {feature.x, feature.y}, {feature.w, feature.h})));
    EXPECT_LE(feature.lut + kBoxLutSize, lutEntries);
}

// The shipped models are the ones that the tree's trainer writes. When this fails, train again with the command of
// docs/models.md.
TEST(ModelFile, IsWhatTheTreesTrainerWrites) {
    const ModelFile file = ModelFile::BuiltIn();
    const auto& header = *reinterpret_cast<const ModelFileHeader*>(file.bytes().data());
    test::ExpectTrainersStamp(file.bytes(), header.fileBytes, "fd-stamp", ZEL_DETECTOR_TRAINER_DIGEST);
}

TEST(ModelFile, HoldsSoundModelsOfTheDeclaredShapes) {
    const ModelFile file = ModelFile::BuiltIn();
    const auto& header = *reinterpret_cast<const ModelFileHeader*>(file.bytes().data());
    ASSERT_EQ(header.magic, ModelFileHeader::kMagic);
    ASSERT_EQ(header.version, ModelFileHeader::kVersion);
    ASSERT_EQ(header.descriptorCount, 26u);
    // The trainer's stamp follows the model data and is not counted in fileBytes.
    ASSERT_EQ(header.fileBytes + test::kTrainerStampBytes, file.bytes().size());

    for (const ModelShape& shape : kModelShapes) {
        for (int32_t variant = 0; variant < shape.variantCount; ++variant) {
            SCOPED_TRACE(testing::Message() << "model " << static_cast<int>(shape.id) << ", variant " << variant);
            const Cascade cascade = file.Find(shape.id, variant);
            const uint32_t lutEntries = shape.boxCount * kBoxLutSize + shape.censusCount * kCensusLutSize;
            // The low bits hold the size of the tables in bytes, two for each int16_t entry, and
            // the shape's id sits above them.
            ASSERT_EQ(cascade.model().lutInfo, 2 * lutEntries | static_cast<uint32_t>(shape.id) << kLutInfoIdShift);
            ASSERT_LE(cascade.model().lutBase + 2 * lutEntries, header.fileBytes);
            // No table value may be negative, so the sum cannot fall from one record to the next.
            // The assertion before this keeps the span inside the file.
            EXPECT_GE(std::ranges::min(std::span(cascade.luts(), lutEntries)), 0);
            ASSERT_EQ(cascade.stages().size(), 2u);

            // Declared outside the stage loop, so the thresholds must also not fall where the box
            // stage, which comes first, hands over to the census stage.
            int32_t threshold = 0;
            for (const bool isCensus : {false, true}) {
                const CascadeStage& stage = cascade.stages()[isCensus];
                ASSERT_EQ(static_cast<int32_t>(stage.count), isCensus ? shape.censusCount : shape.boxCount);
                for (uint32_t i = 0; i < stage.count; ++i) {
                    const WeakFeature& record = cascade.Record(stage, i);
                    ExpectSoundRecord(record, isCensus, ReadableArea(shape), lutEntries);
                    // The exchange stores this record's threshold and returns the previous one for
                    // the comparison.
                    EXPECT_LE(std::exchange(threshold, record.threshold), record.threshold);
                }
            }
            // The last threshold is also what is subtracted for the score, so a sum that reaches
            // it gives a margin of at least zero.
            EXPECT_EQ(threshold, cascade.model().scoreOffset);
        }
    }
}

}  // namespace
}  // namespace zel::facedetect
