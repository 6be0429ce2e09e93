/*
 * Drives the highlight repair from its parts up to whole frames: blob labelling and skin mask
 * clean-up on hand-drawn masks, the colour model on a synthetic gradient, the luma blend on a 4 x
 * 4 image, then the full effect on a portrait. The full-effect tests go through the helper
 * Deflash, which collects the faces, prepares a context and applies the effect in place. A test
 * that needs the untouched pixels therefore draws or copies them again.
 */
#include "cpudraw/effects/deflash/deflash.h"

#include <gtest/gtest.h>

#include <string>

#include "cpudraw/effects/deflash/blobs.h"
#include "cpudraw/effects/deflash/curves.h"
#include "cpudraw/effects/deflash/repair_blend.h"
#include "cpudraw/effects/deflash/skin_color_model.h"
#include "cpudraw/effects/deflash/skin_region.h"
#include "photo/frame.h"
#include "support/counting_allocator.h"
#include "support/portrait.h"
#include "test_images.h"

namespace zel::cpudraw::deflash {
namespace {

using test::PaddedImage;
using test::SamplesOf;

// The first row sets the width, so the rows must be equally long. A '#' becomes kSkin and any
// other mark 0.
PaddedImage MaskOf(const std::vector<std::string>& rows) {
    PaddedImage mask(ZEL_IMG_GRAY, {static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size())});
    for (size_t y = 0; y < rows.size(); ++y) {
        std::ranges::transform(rows[y], mask.plane().Row(y), [](char mark) { return mark == '#' ? kSkin : 0; });
    }
    return mask;
}

// The astronaut in any layout, with a highlight on her cheek.
const test::Portrait kPortrait{.size = {320, 320}, .scale = 2};
const Point kShine = kPortrait.Map(250, 120);

PaddedImage ShinyPortrait(ZelImageFormat format) {
    const photo::Frame source(kPortrait.Draw());
    PaddedImage image(format, kPortrait.size);
    const YuvChannels channels = image.channels();
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            // Three quarters leaves headroom: 255 becomes 191, and 191 + 60 = 251 still fits in a
            // byte. The highlight is a disc about 7 pixels in radius, since 7 * 7 = 49 is below
            // 50.
            channels.y.At(x, y) = source.Y(x, y) * 3 / 4 + (SquaredDistance({x, y}, kShine) < 50 ? 60 : 0);
            // Where chroma is subsampled, several pixels write the same sample and the last one in
            // reading order stays.
            channels.u.At(x >> ChromaShiftX(format), y >> ChromaShiftY(format)) = source.U(x, y);
            channels.v.At(x >> ChromaShiftX(format), y >> ChromaShiftY(format)) = source.V(x, y);
        }
    }
    return image;
}

ZelStatus Deflash(Allocator& allocator, const ZelImage& frame, const std::vector<CorrectionFace>& faces,
                  uint32_t sharpening = 0) {
    CorrectionParams params;
    for (const CorrectionFace& face : faces) params.faces.push_back(face);
    ZEL_TRY_ASSIGN(const FaceEffectContext context, PrepareFaceEffectContext(allocator, params, frame));
    return ApplyDeflash(context, 255, sharpening);
}

TEST(FaceEffectContext, ReducesTheFacesToEvenWorkingSizes) {
    CorrectionParams params;
    // This box does not match the landmarks. Preparing the context overwrites it in params with
    // the box around them, as checked below.
    params.faces.push_back(kPortrait.AnalysedFace()).rect = {1, 2, 3, 4};
    const auto prepare = [&](Size frame) {
        // No plane pointers are set, as the sizes follow from the frame's dimensions alone.
        return PrepareFaceEffectContext(MallocAllocator(), params, {ZEL_IMG_NV21, frame.width, frame.height});
    };
    // The longer side is cut to 1024, and 1080 * 1024 / 1920 = 576. A frame within the limit keeps
    // its size, except that an odd side drops to the even number below: 751 becomes 750.
    EXPECT_EQ(prepare({1080, 1920})->large, (Size{576, 1024}));
    EXPECT_EQ(prepare({1000, 751})->large, (Size{1000, 750}));
    EXPECT_EQ(prepare({300, 200})->small, (Size{300, 200}));
    // 256 * 320 / 65534 is about 1.25, yet the short side still gets 2 rows.
    EXPECT_EQ(prepare({65534, 256})->small, (Size{320, 2}));
    EXPECT_EQ(params.faces[0].rect, LandmarkBox(params.faces[0].points));
    // Cutting 2048 to 1024 halves the landmarks too, with halves rounded up: 101 would become 51.
    EXPECT_EQ(prepare({2048, 1024})->faces[0].points[kChin].y, (params.faces[0].points[kChin].y + 1) / 2);
}

TEST(DeflashBlobs, JoinThroughCornersAndThroughLaterRows) {
    const PaddedImage mask = MaskOf({"#.#.#..#.",  //
                                     "#.#.#...#",  //
                                     ".#..#....",  //
                                     "..##..##."});
    const Result<Blobs> blobs = Blobs::Label(MallocAllocator(), mask.plane(), kSkin);
    std::vector<std::pair<int, Rect>> found;
    for (const Blob& blob : *blobs) found.emplace_back(blob.pixelCount, blob.bounds);
    // The three strokes on the left are separate in the first two rows. Pixel (1, 2) joins the
    // first two through its corners, and (3, 3) then ties in the third, which makes one blob of 10
    // pixels. Labels given to the strokes early on must therefore be merged later. The pair at (7,
    // 0) and (8, 1) touches by a corner alone and still counts as one.
    EXPECT_EQ(found, (decltype(found){{10, {0, 0, 5, 4}}, {2, {7, 0, 2, 2}}, {2, {6, 3, 2, 1}}}));
    // No pixel has the value 7, which gives an empty list and not an error.
    EXPECT_TRUE(Blobs::Label(MallocAllocator(), mask.plane(), 7)->empty());
}

TEST(DeflashSkin, HolesAreFilledAndWhatMeetsNoFaceIsDropped) {
    const PaddedImage mask = MaskOf({"####.##..##",  //
                                     "#.##.##..##",  //
                                     "#..####....",  //
                                     "#######...."});
    const PaddedImage expected = MaskOf({"####.##....",  //
                                         "####.##....",  //
                                         "#######....",  //
                                         "#######...."});
    // The enclosed pixels (1, 1), (1, 2) and (2, 2) fill up, while the notch in column 4 stays
    // because it opens to the top edge. The block in columns 9 and 10 goes, as the face box ends
    // at column 7.
    ASSERT_EQ(TidySkinMask(MallocAllocator(), mask.plane(), 0, std::array{Rect{0, 0, 8, 4}}), ZEL_OK);
    EXPECT_EQ(SamplesOf(mask.plane()), SamplesOf(expected.plane()));
}

TEST(DeflashSkin, GapsCloseAndSpecksGo) {
    const PaddedImage mask = PaddedImage::Flat({100, 100}, 0);
    const PaddedImage expected = PaddedImage::Flat({100, 100}, 0);
    for (const Rect& part : {Rect{10, 10, 20, 40}, {34, 10, 20, 40}, {70, 70, 3, 3}})
        FillPlane(mask.plane().Crop(part), kSkin);
    FillPlane(expected.plane().Crop({10, 10, 44, 40}), kSkin);
    // With 2 as the third argument the four empty columns 30 to 33 close and the 3 x 3 speck
    // vanishes, while the outer edges of the joined block stay where they were. The face box
    // covers the whole image, so the speck does not go for want of a face.
    ASSERT_EQ(TidySkinMask(MallocAllocator(), mask.plane(), 2, std::array{Rect{0, 0, 100, 100}}), ZEL_OK);
    EXPECT_EQ(SamplesOf(mask.plane()), SamplesOf(expected.plane()));
}

// Its sums of squares need more than 32 bits.
TEST(DeflashSkin, TheModelOfAContrastyCloseUpFollowsItsShading) {
    const PaddedImage image = PaddedImage::Noise(ZEL_IMG_NV21, {320, 320});
    const YuvChannels channels = image.channels();
    for (int y = 0; y < 320; ++y) {
        // Luma climbs from 30 at the left edge to 242 at the right.
        for (int x = 0; x < 320; ++x) channels.y.At(x, y) = 30 + x * 2 / 3;
    }
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 160; ++x) {
            // U falls by 19 across the picture while luma rises, so the expected skin colour
            // depends on brightness. The remainders of the noise scatter U over 5 levels and V
            // over 7.
            channels.u.At(x, y) = 120 - x / 8 + channels.u.At(x, y) % 5;
            channels.v.At(x, y) = 150 + channels.v.At(x, y) % 7;
        }
    }
    const Result<SkinColorModel> model = SkinColorModel::Fit(image.view(), {0, 0, 320, 320}, {1024, 1024});
    ASSERT_TRUE(model.ok());
    // Luma 70 belongs to column 60, where U averages 120 - 3 + 2 = 119. Luma 230 belongs to column
    // 300, where it averages 120 - 18 + 2 = 104.
    EXPECT_TRUE(model->IsSkin({70, 118, 153}));
    EXPECT_TRUE(model->IsSkin({230, 103, 153}));
    EXPECT_FALSE(model->IsSkin({230, 118, 153})) << "the colour of the shade, at the brightness of the light";
    // U fits this brightness, but V is 9 above 156, the highest value in the image.
    EXPECT_FALSE(model->IsSkin({140, 112, 165}));
    EXPECT_FALSE(model->IsSkin({243, 102, 153})) << "burnt out";
}

TEST(DeflashRepair, InterpolatesBetweenBlocksAndOnlyDarkens) {
    const std::array<uint8_t, 4> strengths = {255, 0, 255, 255};
    const std::array<uint8_t, 4> targets = {100, 100, 100, 250};
    const BlendBlocks blocks{{strengths.data(), 2, 2, 2}, {0, 0, 2, 2}, {0, 0}};
    const auto blend = [&](uint8_t softLuma, uint32_t sharpening) {
        const PaddedImage luma = PaddedImage::Flat({4, 4}, 200);
        EXPECT_EQ(BlendLumaSharpened(MallocAllocator(), blocks, {targets.data(), 2, 2, 2},
                                     PaddedImage::Flat({4, 4}, softLuma).plane(), sharpening, luma.plane()),
                  ZEL_OK);
        return SamplesOf(luma.plane());
    };
    // Strength and target are both interpolated between blocks. Pixel (1, 0) has half strength
    // towards 100 and lands on 150; pixel (2, 1) has half strength towards 175, halfway from 100
    // to 250, and lands on 187. At (2, 2) the target 250 is brighter than the pixel, which
    // therefore keeps its 200.
    EXPECT_EQ(blend(190, 0),
              (std::vector{100, 150, 200, 200, 100, 152, 187, 187, 100, 175, 200, 200, 100, 175, 200, 200}));
    // The soft luma lies 10 below the original, and this detail of 10 is added to the target of
    // 100.
    EXPECT_EQ(blend(190, 255)[0], 110) << "with all of its detail";
    // A huge factor must neither overflow nor lift the pixel above its original 200.
    EXPECT_EQ(blend(190, UINT32_MAX)[0], 200);
    for (const Curve& curve : {kSpreadCurve, kStrongLumaCurve, kMildLumaCurve, kStrongChromaCurve, kMildChromaCurve}) {
        // A curve that never falls keeps the order of its inputs, so a stronger input can't get a
        // weaker output.
        EXPECT_TRUE(std::ranges::is_sorted(curve));
    }
}

TEST(DeflashRepair, EveryLayoutGetsTheSameCorrection) {
    const PaddedImage original = ShinyPortrait(ZEL_IMG_NV21);
    const PaddedImage reference = ShinyPortrait(ZEL_IMG_NV21);
    ASSERT_EQ(Deflash(MallocAllocator(), reference.view(), {kPortrait.AnalysedFace()}), ZEL_OK);
    const Yuv expected = YuvPixels(reference.view()).At(kShine.x, kShine.y);
    // The highlight must have darkened by more than 12 levels. Without this check an effect that
    // did nothing would pass the comparisons below.
    ASSERT_LT(expected.y, original.plane().At(kShine.x, kShine.y) - 12);

    for (const ZelImageFormat format : test::kYuvLayouts) {
        SCOPED_TRACE(format);
        const PaddedImage image = ShinyPortrait(format);
        ASSERT_EQ(Deflash(MallocAllocator(), image.view(), {kPortrait.AnalysedFace()}), ZEL_OK);
        const Yuv color = YuvPixels(image.view()).At(kShine.x, kShine.y);
        EXPECT_NEAR(color.y, expected.y, 1);
        EXPECT_NEAR(color.u, expected.u, 1);
        EXPECT_NEAR(color.v, expected.v, 1);
    }
    EXPECT_EQ(Deflash(MallocAllocator(), ShinyPortrait(ZEL_IMG_444_PACKED).view(), {kPortrait.AnalysedFace()}),
              ZEL_NOT_IMPLEMENTED);
    EXPECT_EQ(Deflash(MallocAllocator(), PaddedImage(ZEL_IMG_GRAY, kPortrait.size).view(), {kPortrait.AnalysedFace()}),
              ZEL_NOT_IMPLEMENTED);
}

TEST(DeflashRepair, ReportsEveryFailedAllocation) {
    test::CountingAllocator allocator;
    const PaddedImage original = ShinyPortrait(ZEL_IMG_NV21);
    // The failure moves one request further each round, until a run finishes without reaching it.
    // Any other status stops the test at the assertion, so the loop can't go on for ever.
    for (long request = 0;; ++request) {
        const PaddedImage image(ZEL_IMG_NV21, kPortrait.size);
        // The effect works in place and may stop halfway, so each round starts from fresh copies
        // of both planes.
        for (int i = 0; i < 2; ++i) CopyPlane(PlaneBytes(original.view(), i), PlaneBytes(image.view(), i));
        allocator.FailAt(request);
        const ZelStatus status = Deflash(allocator, image.view(), {kPortrait.AnalysedFace()});
        ASSERT_EQ(status, allocator.hasFailed() ? ZEL_NO_SYSTEM_RESOURCES : ZEL_OK) << request;
        if (status == ZEL_OK) break;
    }
}

// Tells most under the sanitizers.
TEST(DeflashRepair, SurvivesWildFaces) {
    // The fixed seed makes the trials repeatable, so a reported trial number can be found again.
    std::minstd_rand random(3);
    const auto below = [&](int32_t limit) { return static_cast<int32_t>(random() % limit); };
    for (int trial = 0; trial < 300; ++trial) {
        // One trial in ten is 1026 to 2224 pixels wide, beyond the working limit of 1024, so the
        // reduction of the frame is exercised too.
        const Size size = trial % 10 ? Size{256 + 2 * below(9), 256 + 2 * below(9)} : Size{1026 + 2 * below(600), 258};
        const PaddedImage image = PaddedImage::Noise(test::kYuvLayouts[trial % 7], size, trial + 1);
        std::vector<CorrectionFace> faces(1 + below(4));
        for (CorrectionFace& face : faces) {
            // The landmarks spread over anything from 2 pixels to far more than the frame, and the
            // corner may be negative, so faces can lie partly or wholly outside.
            const int32_t extent = std::array{2, 9, 40, 200, 900, kMaxFaceCoordinate / 2}[below(6)];
            const Point corner{below(size.width) - extent / 2, below(size.height) - extent / 2};
            for (Point& point : face.points) point = corner + Point{below(extent), below(extent)};
            // The width can come out as -1 and either side as 0, so eyes may be empty or inverted.
            for (Rect& eye : face.eyes) eye = Rect::At(face.points[below(71)], {below(extent) - 1, below(extent)});
            face.roll = below(2000) - 1000;
        }
        const ZelStatus status = Deflash(MallocAllocator(), image.view(), faces, random());
        // Finding nothing to correct is as good an outcome as a correction; other statuses fail.
        ASSERT_TRUE(status == ZEL_OK || status == ZEL_NO_CORRECTION) << "trial " << trial << " gave " << status;
    }
}

}  // namespace
}  // namespace zel::cpudraw::deflash
