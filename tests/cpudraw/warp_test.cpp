/*
 * Warps images with node maps that shift the whole picture, because the result can then be worked
 * out by moving samples and repeating the border. SetMaps has to come before WarpProcess, which
 * changes the image in place. The tests cover whole and fractional shifts, frames split into
 * strips with too little memory, and the rules for when maps have to be set again. The last one
 * also follows the numbering of warp items.
 */
#include <gtest/gtest.h>

#include "cpudraw/effects/warp/warp_engine.h"
#include "cpudraw/effects/warp/warp_strip.h"
#include "support/counting_allocator.h"
#include "test_images.h"

namespace zel::cpudraw {
namespace {

using test::PaddedImage;

constexpr Size kNodes{5, 4};

class Warp : public testing::Test {
protected:
    // Every node takes its content from `shift` pixels away.
    ZelStatus SetMaps(Size frame, double shiftX, double shiftY) {
        std::array<double, kNodes.area()> mapX, mapY;
        for (int i = 0; i < kNodes.area(); ++i) {
            // Maps are in fractions of the frame, with 0 at the first pixel and 1 at the last.
            // Node 7 of the 5 x 4 grid is column 2 of row 1, so it sits at 0.5 and 1/3; a shift of
            // 4 pixels in a frame 202 wide adds 4/201.
            mapX[i] = i % kNodes.width / (kNodes.width - 1.0) + shiftX / (frame.width - 1);
            mapY[i] = i / kNodes.width / (kNodes.height - 1.0) + shiftY / (frame.height - 1);
        }
        return engine_.WarpSetMaps(frame, Plane<const double>::Packed(mapX.data(), kNodes),
                                   Plane<const double>::Packed(mapY.data(), kNodes));
    }

    // The luma moved as a whole, with its border repeated.
    static std::vector<int> Moved(Channel<const uint8_t> from, Point shift) {
        return test::Tabulate(from.size(), [&](int x, int y) {
            return from.At(std::clamp(x + shift.x, 0, from.width - 1), std::clamp(y + shift.y, 0, from.height - 1));
        });
    }

    // Declared before the engine, so that it is still there when the engine is destroyed.
    test::CountingAllocator allocator_;
    WarpEngine engine_ = std::move(*WarpEngine::Create(allocator_, kNodes));
};

TEST_F(Warp, EveryLayoutMovesByWholePixelsExactly) {
    constexpr Size kFrame{202, 166};
    for (const ZelImageFormat format : test::kYuvLayouts) {
        for (const Point shift : {Point{}, Point{4, -6}, Point{-2, 8}}) {
            const PaddedImage original = PaddedImage::Noise(format, kFrame);
            const PaddedImage image = PaddedImage::Noise(format, kFrame);
            ASSERT_EQ(SetMaps(kFrame, shift.x, shift.y), ZEL_OK);
            const ZelStatus status = engine_.WarpProcess(engine_.seamlessMargin(), image.view());
            if (format == ZEL_IMG_444_PLANAR) {
                EXPECT_EQ(status, ZEL_INVALID_ARG);
                continue;
            }
            ASSERT_EQ(status, ZEL_OK);
            // The shifts are even so that chroma moves by whole samples too: (4, -6) becomes (2,
            // -3) in NV12 and (2, -6) in YUYV.
            const Point chromaShift{shift.x / 2, shift.y >> ChromaShiftY(format)};
            EXPECT_EQ(test::SamplesOf(image.channels().y), Moved(original.channels().y, shift));
            EXPECT_EQ(test::SamplesOf(image.channels().u), Moved(original.channels().u, chromaShift));
            EXPECT_EQ(test::SamplesOf(image.channels().v), Moved(original.channels().v, chromaShift));
        }
    }
}

TEST_F(Warp, AFractionOfAPixelInterpolatesTheLuma) {
    const PaddedImage ramp = PaddedImage::Painted(
        ZEL_IMG_NV21, {16, 16}, [](int x, int y) { return Yuv{static_cast<uint8_t>(4 * x + 12 * y)}; });
    ASSERT_EQ(SetMaps({16, 16}, 0.25, 0.5), ZEL_OK);
    ASSERT_EQ(engine_.WarpProcess(2, ramp.view()), ZEL_OK);
    // The ramp rises by 4 a column and 12 a row, so a quarter of a column adds 1 and half a row
    // adds 6: 104 becomes 111.
    EXPECT_EQ(ramp.ColorAt(5, 7).y, 4 * 5 + 1 + 12 * 7 + 6);
}

// So wide a frame has low strips. Without memory for threads the caller's thread does the work.
TEST_F(Warp, StripsLeaveNoSeamWithOrWithoutThreads) {
    constexpr Size kFrame{40000, 100};
    ASSERT_EQ(SetMaps(kFrame, 0, -12), ZEL_OK);
    const PaddedImage original = PaddedImage::Noise(ZEL_IMG_NV12, kFrame);
    // Makes sure that the frame needs more than two strips, without which there would be no seams
    // to test.
    ASSERT_LT(2 * RowsPerStrip(original.view(), engine_.seamlessMargin()), kFrame.height);
    const PaddedImage image = PaddedImage::Noise(ZEL_IMG_NV12, kFrame);
    allocator_.FailAt(0);
    // The first request cannot be done without. The image must survive this failure, because the
    // next call warps it and is compared with the original.
    EXPECT_EQ(engine_.WarpProcess(engine_.seamlessMargin(), image.view()), ZEL_NO_SYSTEM_RESOURCES);
    allocator_.FailAt(1);
    ASSERT_EQ(engine_.WarpProcess(engine_.seamlessMargin(), image.view()), ZEL_OK);
    // Compared as a plain truth value, since a failure would otherwise involve printing vectors of
    // 4 million samples.
    EXPECT_TRUE(test::SamplesOf(image.channels().y) == Moved(original.channels().y, {0, -12}));
}

TEST_F(Warp, ItemsAndAnotherSizeMakeTheMapsDueAgain) {
    const PaddedImage image(ZEL_IMG_NV12, {16, 16});
    ASSERT_EQ(SetMaps({16, 16}, 0, 0), ZEL_OK);
    EXPECT_EQ(engine_.WarpProcess(0, PaddedImage(ZEL_IMG_NV12, {16, 18}).view()), ZEL_INVALID_ARG);
    // The size now matches the maps, but the refused call before it has already made them due
    // again.
    EXPECT_EQ(engine_.WarpProcess(0, image.view()), ZEL_INVALID_ARG);

    ASSERT_EQ(SetMaps({16, 16}, 0, 0), ZEL_OK);
    for (const int32_t id : {1, 2, 3, 4}) EXPECT_EQ(*engine_.WarpAddItem({10 * id}), id);
    EXPECT_EQ(engine_.WarpProcess(0, image.view()), ZEL_INVALID_ARG);
    EXPECT_EQ(engine_.WarpUpdateItem(WarpEngine::kLastItem, {44}), ZEL_OK);
    EXPECT_EQ(engine_.WarpRemoveItem(WarpEngine::kFirstItem)->front(), 10);
    // Ids stay with their items: after item 1 has gone, 3 still finds the value 30 and 4 the
    // updated 44. Only item 2 is left for WarpClearItems to remove.
    EXPECT_EQ(engine_.WarpRemoveItem(3)->front(), 30);
    EXPECT_EQ(engine_.WarpRemoveItem(4)->front(), 44);
    EXPECT_EQ(engine_.WarpUpdateItem(3, {}), ZEL_NO_CORRECTION);
    engine_.WarpClearItems();
    EXPECT_EQ(engine_.WarpRemoveItem(WarpEngine::kLastItem).status(), ZEL_NO_CORRECTION);
}

}  // namespace
}  // namespace zel::cpudraw
