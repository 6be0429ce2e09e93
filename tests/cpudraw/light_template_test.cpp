/*
 * Checks LZW decoding, the light templates and the spotlight stage, from single codes up to a
 * drawn frame. The decoder first meets a stream made by hand, then damaged ones, then a long round
 * trip through the encoder. Templates are decoded one by one and measured at the face's outer
 * points. Last, the stage runs on a flat frame, where a change of luma can only be its light.
 */
#include "cpudraw/effects/spotlight/light_template.h"

#include <gtest/gtest.h>

#include <random>

#include "cpudraw/effects/spotlight/spotlight_mesh.h"
#include "cpudraw/stages/stages.h"
#include "lzw/lzw_encoder.h"
#include "support/counting_allocator.h"
#include "support/portrait.h"
#include "test_images.h"

namespace zel::cpudraw {
namespace {

using Bytes = std::vector<uint8_t>;

// `room` is a hard limit, as the buffer does not grow while decoding. On success the output is cut
// to the bytes written.
Result<Bytes> Decode(const Bytes& stream, size_t room) {
    Bytes output(room);
    ZEL_TRY_ASSIGN(const size_t count, DecodeLzw(MallocAllocator(), stream, output));
    output.resize(count);
    return output;
}

TEST(Lzw, ReadsAStreamWrittenByHandAndRefusesCorruptOnes) {
    // Nine bits each: clear, 'a', 258 (the string that is still being defined), end.
    const Bytes stream = {0b10000000, 0b00011000, 0b01100000, 0b01010000, 0b00010000};
    // Code 258 repeats the string before it plus that string's first byte, so 'a' is followed by
    // "aa": three bytes, one more than a room of 2 holds.
    EXPECT_EQ(*Decode(stream, 8), (Bytes{'a', 'a', 'a'}));
    EXPECT_FALSE(Decode(stream, 2).ok());
    EXPECT_FALSE(Decode({stream.begin(), stream.end() - 1}, 8).ok()) << "no end code";
    EXPECT_FALSE(Decode({0b10000001, 0b01000000, 0b01000000}, 8).ok()) << "258 before it exists";
}

TEST(Lzw, SurvivesEveryCodeWidthAndAFullDictionary) {
    std::minstd_rand random;
    Bytes bytes(130'000);
    std::ranges::generate(bytes, [&] { return random() >> 8; });
    EXPECT_TRUE(*Decode(EncodeLzw(bytes), bytes.size()) == bytes);
}

TEST(LightTemplate, AllDecodeAndAreNeutralAtTheMeshsRim) {
    test::CountingAllocator allocator;
    for (const LightTemplateSet& set : {kRoundFaceTemplates, kOvalFaceTemplates, kNoseTemplates}) {
        for (size_t index = 0; index < set.size(); ++index) {
            const auto light = DecodeLightTemplate(allocator, set, index);
            ASSERT_TRUE(light.ok());
            EXPECT_GT(std::ranges::max(light->samples()), kNeutralLight + 40);
            // Light that differed from neutral here would end in a visible edge around the face.
            for (const Point point : ComputeOuterFacePoints(kReferenceFace)) {
                EXPECT_NEAR(light->view().At(point.x, point.y), kNeutralLight, 2);
            }
        }
        EXPECT_EQ(DecodeLightTemplate(allocator, set, set.size()).status(), ZEL_INVALID_ARG);
    }
}

TEST(LightTemplate, TheTuningCanKeepTheLightToTheNose) {
    const test::Portrait portrait;
    const auto frame = test::PaddedImage::Painted(ZEL_IMG_NV12, portrait.size, [](int, int) { return Yuv{100}; });
    const ZelTuningInterface tuning{.spotlight = {.Spotlight_Nose_Only = 1}};
    CorrectionParams params{.levels = {{{.spotligs = 255, .spotligd = 1}}}};
    // The face goes in first place, to match the level set in `levels[0]`.
    const FacePoints& points = params.faces.push_back(portrait.AnalysedFace()).points;
    ASSERT_EQ(RunSpotlight({MallocAllocator(), tuning, params, frame.view()}), ZEL_OK);
    EXPECT_GT(frame.ColorAt(points[kNoseTip].x, points[kNoseTip].y).y, 130);
    EXPECT_LT(frame.ColorAt(points[kLeftNoseWing].x - 40, points[kLeftNoseWing].y).y, 104);
}

}  // namespace
}  // namespace zel::cpudraw
