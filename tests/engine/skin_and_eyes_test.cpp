// Smoothing, toning, colour temperature, eye circles and enlargement on a real photograph, through the public
// interface.
#include <gtest/gtest.h>

#include <cmath>

#include "retouched.h"

namespace zel {
namespace {

using photo::Frame;
using photo::Look;
using namespace test;

// At her own size, since enlarging would take away the fine detail.
constexpr Portrait kPortrait{.size = {320, 320}, .scale = 1};

// Places are in the portrait's own coordinates and go through Portrait::Map before they index a
// frame, so the same place follows a face that is shifted, scaled or rolled.
constexpr Place kCheeks[] = {{196, 121}, {252, 124}};
constexpr Place kForehead = {226, 76};
constexpr Place kEyes[] = {{202, 101}, {247, 103}};
constexpr Place kMouth = {222, 146};
constexpr Place kHair = {186, 52};
constexpr Place kBackdrop = {90, 60};

// Pointers to members let one loop sweep the effects by setting a single level in a fresh Look.
// The position in this array is the effect number printed when a Levels check fails.
constexpr uint8_t FaceEffectConfig::*kFaceEffects[] = {&FaceEffectConfig::sksm, &FaceEffectConfig::threeDlk,
                                                       &FaceEffectConfig::skto, &FaceEffectConfig::ecirc,
                                                       &FaceEffectConfig::eenl};

Retouched With(const Look& look, const Portrait& portrait = kPortrait) {
    return {portrait.Draw(), {portrait.Face()}, look};
}

// Her own backdrop has the colour of skin.
photo::Picture WithBlueBackdrop() {
    photo::Picture picture = kPortrait.Draw();
    for (int y = 0; y < picture.height; ++y) {
        // Halving red while keeping green and blue pulls these columns away from skin colour, so a
        // change there would mean that an effect has spilled off the face.
        for (int x = 0; x < 80; ++x) picture.At(x, y).r /= 2;
    }
    return picture;
}

// Of the differences between neighbouring pixels, less their steady slope.
double FineEnergy(const Frame& frame, Point centre) {
    // The window is 13 by 13 pixels, and each pixel also reads its four neighbours, so the centre
    // must lie at least 7 pixels inside the frame.
    constexpr int kRadius = 6;
    double energy = 0;
    for (int y = centre.y - kRadius; y <= centre.y + kRadius; ++y) {
        for (int x = centre.x - kRadius; x <= centre.x + kRadius; ++x) {
            // Flat areas and even ramps cancel to zero. A lone pixel one step brighter than its
            // surroundings adds 4 * 4 for itself and 1 for each of its four neighbours, 20 in all.
            energy += std::pow(
                4 * frame.Y(x, y) - frame.Y(x - 1, y) - frame.Y(x + 1, y) - frame.Y(x, y - 1) - frame.Y(x, y + 1), 2);
        }
    }
    return energy;
}

double DetailKept(const Retouched& result, Place place, const Portrait& portrait = kPortrait) {
    const Point centre = portrait.Map(place.x, place.y);
    // A ratio of energies: 1 is untouched detail and 0 is a flat patch. Energy is squared, so 0.5
    // means contrast of about 0.7. The place must have some texture beforehand, or this divides by
    // zero.
    return FineEnergy(result.after, centre) / FineEnergy(result.before, centre);
}

// Calls `visit(pixel, change)` wherever the luma has changed.
template <typename Visit>
void ForEachLumaChange(const Retouched& result, Visit visit) {
    for (int y = 0; y < result.before.height(); ++y) {
        for (int x = 0; x < result.before.width(); ++x) {
            // The change is signed, after less before, and pixels whose luma stayed equal are
            // skipped. A fatal assertion inside `visit` leaves that one call, and the walk goes
            // on.
            if (const int change = result.after.Y(x, y) - result.before.Y(x, y)) visit(Point{x, y}, change);
        }
    }
}

TEST(Smoothing, HalvesTheDetailOfAnySkin) {
    // Pale, dark, and so strongly coloured that it is far from typical skin.
    const struct { double red, green, blue; } complexions[] = {{1, 1, 1}, {0.5, 0.42, 0.38}, {1, 0.85, 0.55}};
    for (const auto& [red, green, blue] : complexions) {
        photo::Picture picture = kPortrait.Draw();
        for (photo::Color& color : picture.pixels) {
            // The factors are at most 1, so the products stay within a byte and the casts merely
            // drop the fraction.
            color = {uint8_t(color.r * red), uint8_t(color.g * green), uint8_t(color.b * blue)};
        }
        const Retouched result(picture, {kPortrait.Face()}, LookWith(&FaceEffectConfig::sksm));
        // The blue factor differs in all three complexions, so it is enough to tell which one
        // failed.
        SCOPED_TRACE(blue);
        for (const Place cheek : kCheeks) {
            EXPECT_LT(DetailKept(result, cheek), 0.5);
            EXPECT_GT(DetailKept(result, cheek), 0.05) << "skin keeps some texture";
        }
    }
}

TEST(Smoothing, SparesFeaturesAndBackdrop) {
    const Retouched result(WithBlueBackdrop(), {kPortrait.Face()}, LookWith(&FaceEffectConfig::sksm));
    for (const Place feature : {kEyes[0], kEyes[1], kMouth, kHair})
        EXPECT_GT(DetailKept(result, feature), 0.65) << feature.x;
    // Exact equality works because unchanged pixels give the same energy twice, and their quotient
    // is exactly 1.
    EXPECT_EQ(DetailKept(result, kBackdrop), 1);
}

TEST(Smoothing, LeavesNoHaloAboutTheFace) {
    const Portrait large;
    const ZelRect face = large.Face().rect;
    // The edge falls inside the face rectangle, at nine tenths of its width: with x 100 and width
    // 200 it would be column 280. Smoothing thus meets a hard step from skin to dark blue within
    // its reach.
    const int edge = face.x + face.width * 9 / 10;
    photo::Picture picture = large.Draw();
    photo::Paste(picture, photo::Picture(200, picture.height, {20, 40, 90}), edge, 0);

    const Retouched result(picture, {large.Face()}, LookWith(&FaceEffectConfig::sksm));
    const int cheekRow = large.Map(0, 124).y;
    // Each column's signed change is averaged over 20 rows. Smoothed texture of +6 and -6 cancels
    // out, while a halo that lifts the whole column by 6 stays 6 and fails.
    for (int x = edge - 20; x < edge + 20; ++x) {
        double change = 0;
        for (int y = cheekRow - 10; y < cheekRow + 10; ++y)
            change += (result.after.Y(x, y) - result.before.Y(x, y)) / 20.0;
        EXPECT_LT(std::abs(change), 5) << x - edge;
    }
}

TEST(Toning, WhitensTansOrReddens) {
    // Runs a new engine pass per toning type with the same level, so the three results differ by
    // type alone. It also requires the backdrop to keep its colour for every type.
    const auto toned = [](uint8_t type) {
        Look look = LookWith(&FaceEffectConfig::skto);
        look.global.sktoty = type;
        const Retouched result(WithBlueBackdrop(), {kPortrait.Face()}, look);
        EXPECT_EQ(result.At(kPortrait, kBackdrop).size(), 0);
        return result.At(kPortrait, kCheeks[1]);
    };
    const Change white = toned(0), tan = toned(1), red = toned(2);
    EXPECT_GT(white.y, 15);
    EXPECT_LE(white.v, 0);
    EXPECT_LT(tan.y, -15);
    EXPECT_GT(red.y, 5);
    // White and red both brighten, so their order in luma and the rise in V are what tell them
    // apart.
    EXPECT_LT(red.y, white.y);
    EXPECT_GT(red.v, 1.5);
}

TEST(ColorTemperature, GoesBothWays) {
    // The neutral setting lies somewhere between 64 and 255: below it V rises and the picture
    // reddens, more at 0 than at 64, and above it U rises and the picture turns blue.
    const auto tinted = [](uint8_t ctemp) { return With({.global = {.ctemp = ctemp}}).At(kPortrait, kForehead); };
    EXPECT_GT(tinted(64).v, 5);
    EXPECT_GT(tinted(0).v, tinted(64).v);
    EXPECT_GT(tinted(255).u, 5);
    EXPECT_LT(tinted(255).v, 0);
}

TEST(EyeCircles, LightenOnlyBelowTheEyes) {
    for (const int roll : {0, 30, -90}) {
        const Portrait portrait{.roll = roll};
        const Retouched result = With(LookWith(&FaceEffectConfig::ecirc), portrait);
        std::array<int, 2> largestLift{};
        ForEachLumaChange(result, [&](Point pixel, int change) {
            const auto isBelow = [&](Place eye) {
                // The two points lie 10 units either side of the eye along the face's own
                // vertical, so being nearer the lower one means below the eye at any roll. At
                // scale 1, a pixel 12 under the eye is 2 from one and 22 from the other.
                const int64_t toBelow = SquaredDistance(pixel, portrait.Map(eye.x, eye.y + 10));
                return toBelow < 75 * 75 && toBelow < SquaredDistance(pixel, portrait.Map(eye.x, eye.y - 10));
            };
            // When neither eye matches, find_if returns the end and the index is 2. A pixel that
            // matches both counts for the first.
            const auto eye = std::ranges::find_if(kEyes, isBelow) - kEyes;
            // The assertion returns from the lambda, which also keeps an index of 2 from reaching
            // largestLift.
            ASSERT_TRUE(change > 0 && eye < 2) << pixel.x << ", " << pixel.y;
            largestLift[eye] = std::max(largestLift[eye], change);
        });
        // Taking the smaller of the two lifts makes both eyes answer for the effect.
        EXPECT_GT(std::ranges::min(largestLift), 8) << roll;
    }
}

TEST(EyeEnlargement, MagnifiesOnlyAboutTheEyes) {
    const Portrait large;
    const Retouched result = With(LookWith(&FaceEffectConfig::eenl), large);
    std::array<int, 2> darkGained{};
    ForEachLumaChange(result, [&](Point pixel, int) {
        const size_t eye = pixel.x > large.size.width / 2;
        ASSERT_LT(SquaredDistance(pixel, large.Map(kEyes[eye].x, kEyes[eye].y)), 45 * 45);
        // Counts the net gain of dark pixels: 90 to 60 adds one, 60 to 90 takes one away, and 60
        // to 50 adds nothing.
        darkGained[eye] += (result.after.Y(pixel.x, pixel.y) < 70) - (result.before.Y(pixel.x, pixel.y) < 70);
    });
    EXPECT_GT(darkGained[0], 50) << "the pupil grows";
    EXPECT_GT(darkGained[1], 50);
}

TEST(Levels, GrowFromNothing) {
    const Portrait large;
    const Retouched untouched = With({}, large);
    EXPECT_EQ(untouched.after, untouched.before);

    for (const auto effect : kFaceEffects) {
        int64_t previous = 0;
        // Level 1 must be all but invisible, and its energy is the baseline that 64 has to exceed.
        // From there each level must change the picture strictly more than the one before.
        for (const uint8_t level : {1, 64, 160, 255}) {
            int64_t energy = 0;
            int largest = 0;
            ForEachLumaChange(With(LookWith(effect, level), large), [&](Point, int change) {
                energy += change * change;
                largest = std::max(largest, std::abs(change));
            });
            // The unary plus promotes the level to int, since a uint8_t would be streamed as a
            // character.
            SCOPED_TRACE(testing::Message() << "effect " << std::ranges::find(kFaceEffects, effect) - kFaceEffects
                                            << ", level " << +level);
            // Enlargement moves edges by an eighth of a pixel at least.
            EXPECT_TRUE(level == 1 ? largest <= (effect == &FaceEffectConfig::eenl ? 8 : 1) : energy > previous)
                << largest;
            previous = energy;
        }
    }
}

TEST(Layouts, ChromaOrderAndPaddingChangeNothing) {
    Look look{.global = {.sl = 200, .sc = 200, .ctemp = 150}};
    for (const auto effect : kFaceEffects) look.face.*effect = 200;

    // The smaller frame is analysed at its own size, the larger one reduced.
    for (const Portrait& portrait : {kPortrait, Portrait{.size = {810, 646}}}) {
        const Retouched padded = With(look, portrait);
        Frame packed(portrait.Draw(), ZEL_IMG_NV12);
        photo::Engine engine(packed, photo::kCpuStill);
        ASSERT_EQ(engine.Configure(look), ZEL_OK);
        ASSERT_EQ(engine.Process(packed, {portrait.Face()}), ZEL_OK);

        // Starting from the padded frame keeps its layout, and the packed result is then copied in
        // pixel by pixel, so the comparison is between frames of one format.
        Frame expected = padded.before;
        for (int y = 0; y < packed.height(); ++y) {
            for (int x = 0; x < packed.width(); ++x) {
                expected.Y(x, y) = packed.Y(x, y);
                expected.U(x, y) = packed.U(x, y);
                expected.V(x, y) = packed.V(x, y);
            }
        }
        EXPECT_TRUE(padded.after == expected);
    }
}

TEST(Levels, EachFaceGetsItsOwn) {
    // Each twin is 320 wide, so their centres lie 160 pixels left and right of the middle of the
    // 640 wide tile.
    const Portrait left{.size = {640, 320}, .scale = 1, .shift = {-160, 0}};
    const Portrait right{.size = {640, 320}, .scale = 1, .shift = {160, 0}};
    // The selectors match the ids given to Face below: face 1 is smoothed and not toned, face 2
    // toned and not smoothed.
    Look look{.exceptions = {{.kind = ZEL_FACE_CONFIG_INDIVIDUAL, .selector = 1, .sksm = 255},
                             {.kind = ZEL_FACE_CONFIG_INDIVIDUAL, .selector = 2, .skto = 255}}};
    look.global.sktoty = 1;
    const photo::Picture twins[] = {kPortrait.Draw(), kPortrait.Draw()};
    const Retouched result(photo::Tile(twins, 2), {left.Face(1), right.Face(2)}, look);

    EXPECT_LT(DetailKept(result, kCheeks[1], left), 0.5);
    EXPECT_GT(DetailKept(result, kCheeks[1], right), 2 * DetailKept(result, kCheeks[1], left));
    // The right cheek must darken by over three times whatever shift the left shows: a left change
    // of 2 in either direction demands less than -6.
    EXPECT_LT(result.At(right, {222, 116}).y, -3 * std::abs(result.At(left, {222, 116}).y));
}

}  // namespace
}  // namespace zel
