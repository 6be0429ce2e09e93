/*
 * Tests the two halves of patch stitching: copying a patch at a right angle, and searching the
 * surroundings of a hole for the patch that fills it best. The search runs on a repeating texture
 * with a hole painted in, and its result is compared with the same texture drawn whole.
 */
#include "cpudraw/effects/spots/patch_search.h"

#include <gtest/gtest.h>

#include "support/counting_allocator.h"
#include "test_images.h"

namespace zel::cpudraw {
namespace {

using test::PaddedImage;

constexpr uint32_t kAllSides = kSideLeft | kSideTop | kSideRight | kSideBottom;

TEST(PatchSearch, CopiesTurnClockwiseAndBack) {
    const PaddedImage source = PaddedImage::Noise(ZEL_IMG_NV21, {6, 4});
    const PaddedImage turned(ZEL_IMG_NV21, {4, 6});
    const PaddedImage back(ZEL_IMG_NV21, {6, 4});
    CopyPatchRotated(source.view(), 90, turned.view());
    // Clockwise, (x, y) lands on (3 - y, x) in a source 4 high, so (4, 0) goes to (3, 4). The
    // round trip alone would also pass if both turns went the wrong way.
    EXPECT_EQ(turned.ColorAt(3, 4), source.ColorAt(4, 0));
    CopyPatchRotated(turned.view(), 270, back.view());
    EXPECT_TRUE(back == source);
}

// The texture repeats every 16 pixels, so some patch continues it exactly, if it is stitched in the right way round.
PaddedImage Texture(const Rect& hole = {}) {
    // Relies on the noise being the same on each call, as separately painted textures are
    // compared.
    const PaddedImage tile = PaddedImage::Noise(ZEL_IMG_NV12, {16, 16});
    return PaddedImage::Painted(ZEL_IMG_NV12, {96, 96}, [&](int x, int y) {
        const Yuv color = tile.ColorAt(x % 16, y % 16);
        return hole.Contains(Point{x, y}) ? Yuv{} : Yuv{static_cast<uint8_t>(100 + color.y / 8), color.u, color.v};
    });
}

TEST(PatchSearch, RestoresATextureUnlessTooFewCandidatesLieInside) {
    test::CountingAllocator allocator;
    const struct {
        Rect hole;
        int32_t radius, step;
        bool restored;
    } kCases[] = {{{40, 40, 8, 8}, 20, 2, true},
                  {{40, 40, 8, 8}, 20, 0, true},
                  {{40, 40, 8, 8}, 20, 3, true},
                  {{84, 84, 8, 8}, 20, 2, false},
                  {{40, 40, 8, 8}, 200, 2, false}};
    for (const auto& [hole, radius, step, restored] : kCases) {
        const PaddedImage image = Texture(hole);
        // A radius of 20 takes in the repeats 16 pixels away. From 84 it runs past the frame's 96,
        // as a radius of 200 does from anywhere.
        Result<PatchSearch> search = PatchSearch::Create(allocator, image.view(), {hole, 8, 4}, radius, step);
        ASSERT_TRUE(search.ok());
        search->FindBestPatch({0, 0}, kAllSides);
        // When the search finds too few candidates, the hole must stay untouched.
        EXPECT_TRUE(image == Texture(restored ? Rect{} : hole)) << radius << " " << step;
    }
}

}  // namespace
}  // namespace zel::cpudraw
