// Deflash on a real photograph, through the public interface.
#include <gtest/gtest.h>

#include <cmath>

#include "photo/engine.h"
#include "support/portrait.h"

namespace zel {
namespace {

using photo::Frame;
using test::Portrait;

// Places of the astronaut.
struct Place {
    // In the photograph's own coordinates; Portrait::Map turns them into frame pixels for each
    // size, roll and shift.
    double x, y;
};
constexpr Place kShinyPlaces[] = {{238, 80}, {250, 119}, {212, 78}};  // Forehead, cheek and forehead.
constexpr Place kGlint = {246, 102.5};
constexpr Place kTooth = {224, 145.5};
constexpr Place kJaw = {240, 165};

// Bleaches a disc, most in its middle.
void AddShine(photo::Picture& picture, Point centre, double radius, double peak) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The share falls with the squared distance: with a peak of 0.6 it is 0.45 at half the
            // radius and 0 from the edge outwards, where max stops it from going negative.
            const double share = peak * std::max(0.0, 1 - SquaredDistance({x, y}, centre) / (radius * radius));
            photo::Color& color = picture.At(x, y);
            // Moves each channel part of its way to 255, so it cannot overflow: 150 with a share
            // of 0.6 gains 63 and becomes 213. The channels draw together, which also pales the
            // colour.
            for (uint8_t* value : {&color.r, &color.g, &color.b}) *value += std::lround((255 - *value) * share);
        }
    }
}

// As a flash leaves her in a dim room.
photo::Picture Flashed(const Portrait& portrait) {
    photo::Picture picture = portrait.Draw();
    for (photo::Color& color : picture.pixels) {
        // Dimming comes before the shine, which would otherwise be darkened too. The product is
        // computed as int, so 200 * 3 does not wrap.
        for (uint8_t* value : {&color.r, &color.g, &color.b}) *value = *value * 3 / 4;
    }
    for (const auto [x, y] : kShinyPlaces) AddShine(picture, portrait.Map(x, y), 4 * portrait.scale, 0.6);
    for (const auto [x, y] : {kGlint, kTooth}) AddShine(picture, portrait.Map(x, y), 2 * portrait.scale, 0.7);
    return picture;
}

Frame Deflashed(Frame frame, const std::vector<ZelFace>& faces, uint8_t level = 255) {
    photo::Engine engine(frame, photo::kCpuStill);
    photo::Look look;
    look.global.deflash = level;
    EXPECT_EQ(engine.Configure(look), ZEL_OK);
    EXPECT_EQ(engine.Process(frame, faces), ZEL_OK);
    return frame;
}

// Positive where the second frame is darker.
int Darkening(const Frame& before, const Frame& after, const Portrait& portrait, Place place) {
    const auto [x, y] = portrait.Map(place.x, place.y);
    return before.Y(x, y) - after.Y(x, y);
}

// The shiny places must lose more than 15 levels of luma, while the glint, the tooth and the jaw,
// which was given no shine, may lose at most 4.
void ExpectRepaired(const Frame& before, const Frame& after, const Portrait& portrait) {
    for (const Place place : kShinyPlaces) {
        // A portrait shifted left may have places beyond the border, where there is no pixel to
        // read. Only the left side is checked, so a new portrait must keep its places within the
        // other three.
        if (portrait.Map(place.x, place.y).x < 0) continue;
        EXPECT_GT(Darkening(before, after, portrait, place), 15) << place.y;
    }
    for (const Place place : {kGlint, kTooth, kJaw}) EXPECT_LT(Darkening(before, after, portrait, place), 5) << place.y;
}

TEST(Deflash, ShineFallsWhileEyesAndTeethKeepTheirs) {
    const Portrait portraits[] = {
        {},
        {.roll = 90},
        {.roll = 180},
        {.roll = -90},
        {.roll = 25},
        {.size = {642, 638}},                      // Not a multiple of the grids.
        {.shift = {-290, 0}},                      // Cut by the border.
        {.size = {640, 1280}, .shift = {0, 380}},  // Wholly in the lower half.
        {.size = {2000, 1500}, .scale = 12},
    };
    for (const Portrait& portrait : portraits) {
        SCOPED_TRACE(&portrait - portraits);
        const Frame before(Flashed(portrait), ZEL_IMG_NV21, 6);
        const Frame after = Deflashed(before, {portrait.Face()});
        ExpectRepaired(before, after, portrait);

        const auto [x, y] = portrait.Map(kShinyPlaces[1].x, kShinyPlaces[1].y);
        // Bleaching pulled V down towards its neutral value, so a repair that only darkened the
        // skin would not raise it.
        EXPECT_GT(after.V(x, y), before.V(x, y) + 2) << "the skin's colour comes back";
        for (int i = 0; i < before.width() * before.height(); ++i) {
            const int column = i % before.width(), row = i / before.width();
            // Over the whole frame, the repair may darken a pixel or leave it, but not brighten
            // it.
            ASSERT_LE(after.Y(column, row), before.Y(column, row));
        }
    }
}

TEST(Deflash, GrowsWithTheLevelInEitherChromaOrder) {
    const Portrait portrait;
    const photo::Picture picture = Flashed(portrait);
    const Frame before(picture);
    const auto darkening = [&](uint8_t level) {
        return Darkening(before, Deflashed(before, {portrait.Face()}, level), portrait, kShinyPlaces[0]);
    };
    EXPECT_LE(darkening(1), 1);
    EXPECT_NEAR(darkening(128), darkening(255) / 2, 3);

    // NV12 and NV21 store U and V in opposite orders. Both results are turned into pictures and
    // back into frames of one layout, so only the colours are compared.
    const Frame other = Deflashed(Frame(picture, ZEL_IMG_NV12, 10), {portrait.Face()});
    EXPECT_TRUE(Frame(other.ToPicture()) == Frame(Deflashed(before, {portrait.Face()}).ToPicture()));
}

TEST(Deflash, EachFaceIsRepairedWhateverTheOthersAre) {
    // Shifts of 320 either way from the middle of a frame 1280 wide put one face in each half.
    const Portrait left{.size = {1280, 640}, .shift = {-320, -60}};
    const Portrait right{.size = {1280, 640}, .roll = 90, .shift = {320, 0}};
    photo::Picture picture = Flashed(left);
    photo::Paste(picture, photo::Crop(Flashed(right), {640, 0, 640, 640}), 640, 0);

    ZelFace withoutPoints = left.Face(3);
    std::ranges::fill(withoutPoints.points, ZelPoint{});
    const ZelFace outside = Portrait{.shift = {2000, 0}}.Face(4);

    const Frame before(picture);
    // The two unusable faces come first, so stopping at either would leave the good ones
    // unrepaired.
    const Frame after = Deflashed(before, {withoutPoints, outside, left.Face(1), right.Face(2)});
    ExpectRepaired(before, after, left);
    ExpectRepaired(before, after, right);
    // The face without points still has the left face's box, yet its shine must stay: the box
    // alone is not enough for a repair.
    EXPECT_TRUE(Deflashed(before, {withoutPoints, outside}) == before);
}

}  // namespace
}  // namespace zel
