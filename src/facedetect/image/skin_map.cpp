/*
 * Sorts each 2 x 2 block of a region into a skin class, mainly by its chroma, then sums the
 * classes into an integral image and reduces them to mean ratios. FdSkinMap must fill the map
 * before IntegrateSkinMap reads it over the same region. Both take the region in working pixels
 * and halve it to address the map.
 */
#include "facedetect/image/skin_map.h"

#include "facedetect/boxes.h"

namespace zel::facedetect {
namespace {

// Skin lies above the line V + 0.1626 U = 148.8 of the chroma plane. Strong skin lies 0.4726 offsets beyond it, and
// above the steep line V = 1.2639 U + 0.7133 offsets - 33.78. All in Q16.
constexpr int32_t kSkinSlope = 10656;
constexpr int32_t kSkinLevel = 9752818;
constexpr int32_t kStrongMarginPerOffset = 30972;
constexpr int32_t kSteepSlope = 82831;
constexpr int32_t kSteepLevel = -2213826;
constexpr int32_t kSteepLevelPerOffset = 46747;

void ClassifyRow(const uint8_t* luma, const uint8_t* pairs, int32_t blocks, int32_t skinOffset,
                 uint8_t* __restrict classes) {
    const int32_t strongMargin = kStrongMarginPerOffset * skinOffset;
    const int32_t steepLevel = kSteepLevel + kSteepLevelPerOffset * skinOffset;
    for (int32_t block = 0; block < blocks; ++block) {
        const int32_t v = pairs[2 * block] << 16;
        const int32_t u = pairs[2 * block + 1];
        const int32_t margin = kSkinSlope * u + v - kSkinLevel;
        // At V 135 and U 120 the margin is 373262: strong skin at offset 0, but weak at offset 25,
        // where it must exceed 774300. The single & evaluates both tests without a branch, which
        // helps the loop to vectorise.
        const uint8_t skin = (margin > strongMargin) & (v > kSteepSlope * u + steepLevel) ? kStrongSkin : kWeakSkin;
        // The block's top left pixel stands for its luma. It counts only outside the skin colours,
        // so a bright block of weak skin stays weak.
        const uint8_t other = luma[2 * block] > kHighlightLuma ? kStrongSkin : kNoSkin;
        classes[block] = margin > 0 ? skin : other;
    }
}

Rect BlocksOf(const Rect& region) {
    return {region.x / 2, region.y / 2, region.width / 2, region.height / 2};
}

// For 100 blocks, 40 strong and 30 weak, the sum is 110. The strict test gets 55 * 1024 / 100 =
// 563; the moderate one gets 1126, capped to 1024.
int32_t SkinRatio(uint32_t classSum, SkinTest test, int64_t blocks) {
    if (test == SkinTest::kNone || blocks == 0) return kOneQ10;
    const int64_t skinBlocks = classSum / static_cast<uint32_t>(test);
    return static_cast<int32_t>(std::min<int64_t>(skinBlocks * kOneQ10 / blocks, kOneQ10));
}

}  // namespace

void FdSkinMap(ConstWorkingImage image, const Rect& region, int32_t skinOffset, Plane<uint8_t> skinMap) {
    const Rect blocks = BlocksOf(region);
    for (int32_t y = blocks.y; y < blocks.bottom(); ++y) {
        ClassifyRow(image.luma.Row(2 * y) + region.x, image.pairs.Row(y) + region.x, blocks.width, skinOffset,
                    skinMap.Row(y) + blocks.x);
    }
}

void IntegrateSkinMap(Plane<const uint8_t> skinMap, const Rect& region, Plane<uint32_t> halfIntegral,
                      FdFrameStats& stats) {
    const Rect blocks = BlocksOf(region);
    uint32_t total = 0;
    for (int32_t y = blocks.y; y < blocks.bottom(); ++y) {
        const uint8_t* classes = skinMap.Row(y) + blocks.x;
        uint32_t* sums = halfIntegral.Row(y) + blocks.x;
        uint32_t rowSum = 0;
        for (int32_t x = 0; x < blocks.width; ++x) sums[x] = rowSum += classes[x];
        total += rowSum;
        // The first row is complete as it stands: whatever the plane holds above the region is not
        // part of these sums.
        if (y == blocks.y) continue;
        const uint32_t* above = sums - halfIntegral.stride;
        for (int32_t x = 0; x < blocks.width; ++x) sums[x] += above[x];
    }

    const bool tested = stats.skinSelector != SkinTest::kNone;
    stats.skinRatio = SkinRatio(total, stats.skinSelector, blocks.area());
    stats.skinRatio1 = tested ? SkinRatio(total, SkinTest::kModerate, blocks.area()) : kOneQ10;
    stats.skinRatio2 = tested ? SkinRatio(total, SkinTest::kStrict, blocks.area()) : kOneQ10;
}

}  // namespace zel::facedetect
