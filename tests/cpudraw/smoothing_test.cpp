/*
 * Checks the parts of skin smoothing one by one: the weight of a colour, the skin mask, the base
 * luma and the final blend. The first three run on single colours and painted strips whose outcome
 * is known. PlainBlend is a slow second definition of the final blend, which samples the coarse
 * maps anew at each pixel, and the threaded version has to match it in each sample. Right shifts
 * of negative differences round down, so writing one as a division would change results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cpudraw/effects/guided_base.h"
#include "cpudraw/effects/skin_mask.h"
#include "cpudraw/effects/smooth_skin.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/test_images.h"
#include "support/counting_allocator.h"

namespace zel::cpudraw {
namespace {

using test::PaddedImage;
using test::SamplesOf;
using test::Tabulate;

TEST(SkinColorWeight, FallsWithEachKindOfDistance) {
    const SkinModelQ10 model(test::SkinModelAbout(110, 159));
    EXPECT_EQ(SkinColorWeight({150, 110, 159}, model), 204);
    EXPECT_EQ(SkinColorWeight({150, 110, 159 - 25}, model), 109);  // Half the spread limit.
    EXPECT_EQ(SkinColorWeight({150, 110, 159 - 30}, model), 49);   // On the steep part.
    EXPECT_EQ(SkinColorWeight({150, 110, 159 - 50}, model), 0);
    EXPECT_EQ(SkinColorWeight({10, 110, 159}, model), 109);  // Dark: half the closeness.

    SkinToneModel narrow = test::SkinModelAbout(110, 159);
    narrow.toneOffset = -50;
    // A tone offset of -50 instead of -2000 already shuts out a colour 10 away from the mean, well
    // inside the spread limit.
    EXPECT_EQ(SkinColorWeight({150, 110, 159 - 10}, SkinModelQ10(narrow)), 0);
    narrow.toneOffset = narrow.spreadLimit = 0;
    EXPECT_EQ(SkinColorWeight({150, 110, 159}, SkinModelQ10(narrow)), 0);
}

TEST(SkinMask, CoversPlainSkinOnly) {
    test::CountingAllocator allocator;
    for (const ZelImageFormat format : {ZEL_IMG_NV12, ZEL_IMG_NV21, ZEL_IMG_YUYV}) {
        // From left to right: plain skin, striped skin, blue.
        const PaddedImage frame = PaddedImage::Painted(format, {60, 20}, [](int x, int y) {
            // The stripes keep the chroma of skin and alternate between luma 150 and 200 by row,
            // so texture alone rules them out. The blue keeps the luma of skin and is ruled out by
            // its chroma.
            return x >= 40 ? Yuv{150, 160, 100} : Yuv{static_cast<uint8_t>(x >= 20 && y % 2 ? 200 : 150), 110, 159};
        });
        const auto mask = CreateSkinMask(allocator, frame.view(), test::SkinModelAbout(110, 159));
        EXPECT_EQ(mask->view().At(10, 10), 203);
        EXPECT_EQ(mask->view().At(30, 10), 0);
        EXPECT_EQ(mask->view().At(50, 10), 0);
    }
}

TEST(BaseLuma, FlattensRipplesAndKeepsEdges) {
    test::CountingAllocator allocator;
    const PaddedImage frame = PaddedImage::Painted(ZEL_IMG_YUYV, {60, 20}, [](int x, int y) {
        // Ripples of 40 and 48 average 44, the value expected on the left, and the step in the
        // middle is 160 high.
        return Yuv{static_cast<uint8_t>((x < 30 ? 40 : 200) + (x + y) % 2 * 8), 128, 128};
    });
    SmoothingToningTuning tuning{};
    tuning.Smoothing_Still_GuidedFiltering_Epsilon = 0.01f;
    tuning.Smoothing_Still_GuidedFiltering_Kernel_Weight = 0.09f;
    const auto created = CreateBaseLuma(allocator, frame.channels().y, tuning);
    const Plane<uint8_t> base = created->view();
    EXPECT_NEAR(base.At(10, 10), 44, 2);
    EXPECT_NEAR(base.At(10, 10), base.At(11, 10), 2);
    EXPECT_GT(base.At(30, 10) - base.At(29, 10), 125);

    // With neither epsilon nor variance the gain of a guided filter is 0 / 0, and the level plane
    // still has to come back unchanged.
    tuning.Smoothing_Still_GuidedFiltering_Epsilon = 0;
    const PaddedImage flat = PaddedImage::Flat({20, 20}, 77);
    EXPECT_EQ(SamplesOf(CreateBaseLuma(allocator, flat.channels().y, tuning)->view()), SamplesOf(flat.plane()));
}

// The blend of one pixel at a time, with nothing cached or skipped.
class PlainBlend {
public:
    // The kernels 3 and 9 here and 5 in Chroma are what the tuning weights in the test below come
    // to on a 150 x 100 frame, so they have to change together.
    PlainBlend(const PaddedImage& frame, const SmoothingMaps& maps)
        : frame_(frame.channels()), maps_(maps), small_(Blurred(frame_.y, 3)), medium_(Blurred(frame_.y, 9)) {}

    int Luma(int x, int y) const {
        // The detail lost in the small blur is added back to the base luma in 256ths: luma 120,
        // blur 100, detail 128 and base 90 give a target of 90 + 10 = 100.
        const int luma = frame_.y.At(x, y), small = small_.plane().At(x, y);
        const int target =
            ClampToByte(Sample(maps_.baseLuma, x, y) + (Sample(maps_.detail, x, y) * (luma - small) >> 8));
        const int smooth = luma + ((target - luma) * Weight(x, y) >> 10);
        const int relief = (small - medium_.plane().At(x, y)) * 3;
        // Raised areas move towards the root, which is brighter, and hollows get darker. With
        // smooth at 100, a relief of 30 gives shade 1140 and root 159, hence 107; a relief of -30
        // gives shade 900, hence 92. Strong relief can leave the byte range, so the result is
        // clamped before it is mixed in.
        const int shade = 1020 + 4 * relief, root = std::sqrt(255 * smooth);
        const int shaded = relief > 0 ? 2 * smooth - root - ((smooth - root) * shade >> 10)
                                      : smooth * (smooth + ((255 - smooth) * shade >> 10)) >> 8;
        return smooth + ((ClampToByte(shaded) - smooth) * Sample(maps_.look, x, y) >> 8);
    }

    std::vector<int> Chroma(Channel<uint8_t> chroma) const {
        const PaddedImage blurred = Blurred(chroma, 5);
        return Tabulate(chroma.size(), [&](int x, int y) {
            // The maps are sampled by frame pixel. Chroma is half as wide in the layouts tested,
            // but its height varies: sample (10, 7) belongs to pixel (20, 14) in NV12 and (20, 7)
            // in YUYV.
            const int weight = Weight(2 * x, y * frame_.y.height / chroma.height);
            return chroma.At(x, y) + ((blurred.plane().At(x, y) - chroma.At(x, y)) * weight >> 10);
        });
    }

private:
    static PaddedImage Blurred(Channel<uint8_t> channel, int kernel) {
        PaddedImage blurred(ZEL_IMG_GRAY, channel.size());
        EXPECT_EQ(BoxBlurStrided(MallocAllocator(), channel, kernel, blurred.channels().y), ZEL_OK);
        return blurred;
    }

    // Reaches at most 255 * 255 >> 6 = 1016 of 1024, so the smoothed luma stays between luma and
    // target and its root is real.
    int Weight(int x, int y) const { return Sample(maps_.skinMask, x, y) * Sample(maps_.level, x, y) >> 6; }

    int Sample(Plane<const uint8_t> map, int x, int y) const {
        // Interpolates in 1024ths and repeats the last sample at the far edge. In a map 18 wide,
        // column 80 of 150 lies at 9.6, so samples 9 and 10 mix with weight 614: values 40 and 80
        // give 63.
        const auto mix = [](float position, int count, auto valueAt) {
            const int first = position, weight = std::lround((position - first) * 1024);
            return valueAt(first) + ((valueAt(std::min(first + 1, count - 1)) - valueAt(first)) * weight >> 10);
        };
        return mix(float(map.height) * y / frame_.y.height, map.height, [&](int row) {
            return mix(float(map.width) * x / frame_.y.width, map.width,
                       [&](int column) { return map.At(column, row); });
        });
    }

    // Has to be declared before the blurs, which are made from it.
    YuvChannels frame_;
    SmoothingMaps maps_;
    PaddedImage small_, medium_;
};

TEST(SmoothSkin, ThreadsGiveThePlainBlend) {
    test::CountingAllocator allocator;
    SmoothingToningTuning tuning{};
    tuning.Smoothing_Still_Sharpening_BlurYsmall_Weight = 0.025f;
    tuning.Smoothing_Still_Sharpening_BlurYmedium_Weight = 0.095f;
    tuning.Smoothing_Still_Sharpening_BlurUV_Weight = 0.045f;
    tuning.Still_Sharpening_Details_Max_3DLook = 1.5f;

    // The seed goes up with each call, so no two maps are alike and a mix-up between them shows.
    // The frames use seed 1.
    auto noise = [seed = 2](Size size) mutable { return PaddedImage::Noise(ZEL_IMG_GRAY, size, seed++); };
    const PaddedImage level = noise({18, 12}), detail = noise({18, 12}), mask = noise({36, 24}), base = noise({36, 24});
    const PaddedImage look = PaddedImage::Flat({18, 12}, 0);
    // Leaves the look map at 0 around the patch, so that pixels with and without relief are both
    // compared.
    CopyPlane(noise({9, 5}).plane(), look.plane().Crop({4, 7, 9, 5}));
    const SmoothingMaps maps{level.plane(), detail.plane(), look.plane(), mask.plane(), base.plane()};

    for (const ZelImageFormat format : {ZEL_IMG_NV12, ZEL_IMG_NV21, ZEL_IMG_YUYV}) {
        const PaddedImage before = PaddedImage::Noise(format, {150, 100});
        const PaddedImage after = PaddedImage::Noise(format, {150, 100});
        ASSERT_EQ(SmoothSkinMultiThreaded(tuning, allocator, after.view(), maps), ZEL_OK);

        const PlainBlend plain(before, maps);
        EXPECT_EQ(SamplesOf(after.channels().y), Tabulate({150, 100}, [&](int x, int y) { return plain.Luma(x, y); }));
        EXPECT_EQ(SamplesOf(after.channels().u), plain.Chroma(before.channels().u));
        EXPECT_EQ(SamplesOf(after.channels().v), plain.Chroma(before.channels().v));
    }
    EXPECT_EQ(SmoothSkinMultiThreaded(tuning, allocator, PaddedImage(ZEL_IMG_I420, {150, 100}).view(), maps),
              ZEL_FMT_NOT_SUPPORTED);
}

}  // namespace
}  // namespace zel::cpudraw
