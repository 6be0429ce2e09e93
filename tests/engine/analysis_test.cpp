// What the analysis finds in a real photograph, as it shows through the public interface.
#include <gtest/gtest.h>

#include <cmath>

#include "photo/engine.h"
#include "support/portrait.h"

namespace zel {
namespace {

using photo::Frame;

const test::Portrait kPortrait{.size = {960, 720}};
const Point kCheek = kPortrait.Map(200, 120);

// Each product is truncated to uint8_t, so 200 at 0.35 becomes 70. Factors must stay within 0 and
// 1: a product past 255 does not fit the type.
Frame LitBy(double red, double green, double blue) {
    photo::Picture picture = kPortrait.Draw();
    for (photo::Color& color : picture.pixels) {
        color = {static_cast<uint8_t>(color.r * red), static_cast<uint8_t>(color.g * green),
                 static_cast<uint8_t>(color.b * blue)};
    }
    return Frame(picture);
}

// The frame is taken by value, so the caller's own stays uncorrected for comparison.
Frame Corrected(Frame frame, const photo::Look& look, const ZelFace& face = kPortrait.Face()) {
    photo::Engine engine(frame, photo::kCpuStill);
    EXPECT_EQ(engine.Configure(look), ZEL_OK);
    EXPECT_EQ(engine.Process(frame, {face}), ZEL_OK);
    return frame;
}

TEST(Analysis, SmartLightLiftsOnlyAnUnderexposedFace) {
    const auto lift = [](double exposure, uint8_t level) {
        photo::Look look;
        look.global.sl = level;
        const Frame frame = LitBy(exposure, exposure, exposure);
        return Corrected(frame, look).Y(kCheek.x, kCheek.y) - frame.Y(kCheek.x, kCheek.y);
    };
    EXPECT_GT(lift(0.35, 255), 30);
    // Level 128 is about half of 255, so a full lift of 40 should come out near 20.
    EXPECT_NEAR(lift(0.35, 128), lift(0.35, 255) / 2, 1);
    EXPECT_EQ(lift(0.35, 1), 0);
    EXPECT_NEAR(lift(1, 255), 0, 8);
}

TEST(Analysis, SmartColorReducesACoolAndAWarmCast) {
    photo::Look look;
    look.global.sc = 255;
    // Compares chroma alone, so a change in brightness does not count as a change of cast.
    const auto distance = [](const Frame& first, const Frame& second) {
        const auto [x, y] = kCheek;
        return std::hypot(first.U(x, y) - second.U(x, y), first.V(x, y) - second.V(x, y));
    };
    // Green is 0.85 here and in both casts, which therefore differ from this picture in red and
    // blue only.
    const Frame neutral = LitBy(0.85, 0.85, 0.85);
    for (const Frame& cast : {LitBy(0.72, 0.85, 1.0), LitBy(0.95, 0.85, 0.55)}) {
        EXPECT_LT(distance(Corrected(cast, look), Corrected(neutral, look)), 0.7 * distance(cast, neutral));
        // Against the uncorrected neutral, because pulling both pictures to one wrong colour would
        // satisfy the check above.
        EXPECT_LT(distance(Corrected(cast, look), neutral), 0.8 * distance(cast, neutral));
    }
}

TEST(Analysis, EyesAreEnlargedAboutTheIrisesNotAboutTheirBoxes) {
    photo::Look look;
    look.face.eenl = 255;
    const Frame before = LitBy(1, 1, 1);
    const Point irises[] = {kPortrait.Map(203.5, 101), kPortrait.Map(246.5, 103.5)};

    for (const int offset : {-12, 12}) {
        ZelFace face = kPortrait.Face();
        // A box 88 wide that starts 44 left of the iris is centred on it, so the offset puts the
        // box's centre 12 pixels to one side.
        for (int eye = 0; eye < 2; ++eye) face.eyes[eye] = {irises[eye].x - 44 + offset, irises[eye].y - 40, 88, 88};
        const Frame after = Corrected(before, look, face);

        for (const Point iris : irises) {
            std::vector<Point> changed;
            for (int y = iris.y - 80; y < iris.y + 80; ++y) {
                for (int x = iris.x - 80; x < iris.x + 80; ++x) {
                    if (after.Y(x, y) != before.Y(x, y)) changed.push_back({x, y});
                }
            }
            // The tolerance of 5 is less than the offset of 12: an enlargement about the box's
            // centre would fail here.
            EXPECT_NEAR(BoundingBox(changed).centre().x, iris.x, 5) << "boxes off by " << offset;
            EXPECT_NEAR(BoundingBox(changed).centre().y, iris.y, 8);
        }
    }
}

}  // namespace
}  // namespace zel
