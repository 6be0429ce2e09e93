/*
 * Pins down two pieces of drawing data that are computed: the colour gains of the tint scale, and
 * the mask for the area under the eye. Both are checked against fixed numbers, so a change in the
 * formulas shows up here.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/tint.h"
#include "common/under_eye_template.h"

namespace zel {
namespace {

TEST(TintGains, RunFromWarmThroughNeutralToCool) {
    EXPECT_EQ(TintGains(0), (Rgb{255, 150, 235}));
    // Halfway from 150 to 255 is 202.5, which rounds to 203.
    EXPECT_EQ(TintGains(64), (Rgb{255, 203, 245}));
    EXPECT_EQ(TintGains(128), (Rgb{255, 255, 255}));
    EXPECT_EQ(TintGains(192), (Rgb{242, 240, 255}));
    EXPECT_EQ(TintGains(255), (Rgb{230, 225, 255}));
}

TEST(UnderEyeTemplate, RisesSoftlyToItsCore) {
    const auto created = CreateUnderEyeTemplate(MallocAllocator());
    const Plane<uint8_t> mask = created->view();
    std::vector<Point> covered, core;
    // Starts at 1 because each value is compared with the one above it. Row 0 and column 0 are
    // therefore missing from the counts and boxes below.
    for (int y = 1; y < mask.height; ++y) {
        for (int x = 1; x < mask.width; ++x) {
            if (mask.At(x, y) != 0) covered.push_back({x, y});
            if (mask.At(x, y) == 255) core.push_back({x, y});
            ASSERT_LE(std::abs(mask.At(x, y) - mask.At(x, y - 1)), 12);
        }
    }
    EXPECT_EQ(covered.size(), 11305u);
    EXPECT_EQ(BoundingBox(covered), Rect::FromEdges(1, 10, 150, 108));
    EXPECT_EQ(BoundingBox(core), Rect::FromEdges(43, 46, 106, 71));
}

}  // namespace
}  // namespace zel
