// Slimming, spots, the spotlight, blush and eyebrows on a real photograph, through the public interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "retouched.h"

namespace zel {
namespace {

using namespace test;

// Left and right are those of the photograph, not of the sitter: the left cheek has the smaller x.
constexpr Place kLeftCheekSkin = {195, 122};
constexpr Place kRightCheekSkin = {254, 125};
constexpr Place kForehead = {226, 89};
constexpr Place kChinSkin = {222, 165};

Retouched Retouch(const Portrait& portrait, const photo::Look& look) {
    return {portrait.Draw(), {portrait.Face()}, look};
}

// How far the content about a place has moved towards the photograph's right, in its pixels.
double Movement(const Retouched& result, const Portrait& portrait, Place place) {
    // The block of 29x29 luma values about the place in the corrected frame stays fixed and is
    // compared with blocks of the original. If the content moved right by 2, the best match lies 2
    // to the left, at place.x - 2, and the result is 2.
    const Point centre = portrait.Map(place.x, place.y);
    std::pair<int, double> best{INT32_MAX, 0};
    // The step of 0.25 is exact in binary, so the 65 candidates include 0 and both ends. Movements
    // beyond 8 pixels cannot be measured.
    for (double shift = -8; shift <= 8; shift += 0.25) {
        // The shift runs along the photograph's x axis and is mapped afterwards, so it follows the
        // roll; the sign means the same for every pose.
        const Point source = portrait.Map(place.x - shift, place.y);
        int difference = 0;
        for (int y = -14; y <= 14; ++y) {
            for (int x = -14; x <= 14; ++x) {
                difference +=
                    std::abs(result.after.Y(centre.x + x, centre.y + y) - result.before.Y(source.x + x, source.y + y));
            }
        }
        // Pairs compare by the difference first and by the shift after it, so on a tie the lower
        // shift stays.
        best = std::min(best, {difference, shift});
    }
    return best.second;
}

// Turns a landmark into a place of the photograph. At a scale of 1 only the offset of the
// photograph's origin has to be taken off, and the result can then be mapped through any other
// portrait.
Place PlaceOf(LandmarkIndex landmark) {
    const Portrait plain{.scale = 1};
    const ZelPoint point = plain.Face().points[landmark];
    const Point origin = plain.Map(0, 0);
    return {static_cast<double>(point.x - origin.x), static_cast<double>(point.y - origin.y)};
}

void PaintSpot(photo::Picture& picture, Point centre) {
    for (int y = -5; y <= 5; ++y) {
        for (int x = -5; x <= 5; ++x) {
            // The limit of 20 makes a rounded spot that reaches 4 pixels along each axis: 4, 2 is
            // still inside and 4, 3 is not. Its size is in frame pixels and does not follow the
            // portrait's scale.
            if (x * x + y * y <= 20) picture.At(centre.x + x, centre.y + y) = {165, 120, 100};
        }
    }
}

class ShapeAndLight : public testing::TestWithParam<Portrait> {};

TEST_P(ShapeAndLight, SlimmingDrawsTheJawAndTheNoseIn) {
    const Portrait& portrait = GetParam();
    const Retouched slim = Retouch(portrait, LookWith(&FaceEffectConfig::slim));
    // Inwards means right for the left jaw and left for the right jaw, hence the opposite signs.
    EXPECT_GT(Movement(slim, portrait, PlaceOf(kLeftJawUpper)), 1);
    EXPECT_LT(Movement(slim, portrait, PlaceOf(kRightJawUpper)), -1);
    EXPECT_EQ(slim.At(portrait, {226, 60}).size(), 0) << "what does not move is not resampled";

    const Retouched nose = Retouch(portrait, LookWith(&FaceEffectConfig::noseslim));
    // Movement answers in quarters of a pixel, so more than 0.4 means at least 0.5.
    EXPECT_GT(Movement(nose, portrait, PlaceOf(kLeftNoseWing)), 0.4);
    EXPECT_LT(Movement(nose, portrait, PlaceOf(kRightNoseWing)), -0.4);
}

TEST_P(ShapeAndLight, SpotsVanishAndFeaturesStay) {
    const Portrait& portrait = GetParam();
    constexpr Place kSpots[] = {{197, 120}, {250, 125}};
    photo::Picture spotted = portrait.Draw();
    for (const Place spot : kSpots) PaintSpot(spotted, portrait.Map(spot.x, spot.y));
    // This is not const because before is exchanged further down.
    Retouched result(spotted, {portrait.Face()}, LookWith(&FaceEffectConfig::spotrem));

    // Nostrils, eye, brow and mouth corners are small contrasts too, and must not be taken for
    // spots.
    for (const LandmarkIndex feature :
         {kLeftNostril, kRightNostril, kLeftEyeUpperInner, kRightBrowLowerOuter, kMouthLeft}) {
        EXPECT_LT(result.At(portrait, PlaceOf(feature)).size(), 2) << feature;
    }
    for (const Place spot : kSpots) EXPECT_GT(result.At(portrait, spot).y, 30);
    // With the clean drawing as the reference, At no longer tells how much the spot was lightened
    // but how far the result is from skin that never had one.
    result.before = photo::Frame(portrait.Draw());
    for (const Place spot : kSpots) EXPECT_NEAR(result.At(portrait, spot).y, 0, 15) << "against the clear skin";
}

TEST_P(ShapeAndLight, TheSpotlightMovesFromLeftToRight) {
    const Portrait& portrait = GetParam();
    photo::Look look = LookWith(&FaceEffectConfig::spotligs);
    std::vector<double> leftOverRight;
    // The field itself counts through the directions 1 to 5, so each pass draws the same look with
    // the light one step further on.
    for (look.face.spotligd = 1; look.face.spotligd <= 5; ++look.face.spotligd) {
        const Retouched result = Retouch(portrait, look);
        // The difference of the cheeks leaves out whatever brightens both alike and keeps only
        // where the light leans.
        leftOverRight.push_back(result.At(portrait, kLeftCheekSkin).y - result.At(portrait, kRightCheekSkin).y);
        EXPECT_GT(result.At(portrait, kForehead).y, 2);
        EXPECT_EQ(result.At(portrait, kForehead).v, 0);
    }
    // Equal neighbours would pass this check, so the two below demand a real journey: from more
    // than 5 in favour of the left cheek to more than 5 in favour of the right.
    EXPECT_TRUE(std::ranges::is_sorted(leftOverRight, std::greater()));
    EXPECT_GT(leftOverRight.front(), 5);
    EXPECT_LT(leftOverRight.back(), -5);
}

TEST_P(ShapeAndLight, BlushLiesOnBothCheeks) {
    const Retouched result = Retouch(GetParam(), LookWith(&FaceEffectConfig::bl));
    EXPECT_GT(result.At(GetParam(), kLeftCheekSkin).v, 6);
    EXPECT_GT(result.At(GetParam(), kRightCheekSkin).v, 6);
    // The bounds on forehead and chin show that the colour stays on the cheeks and is no tint of
    // the whole face.
    EXPECT_LT(result.At(GetParam(), kForehead).size(), 1);
    EXPECT_LT(result.At(GetParam(), kChinSkin).size(), 1);
}

TEST_P(ShapeAndLight, TheSkinUnderTheBrowsIsLifted) {
    const Retouched result = Retouch(GetParam(), LookWith(&FaceEffectConfig::eybr));
    EXPECT_GT(result.At(GetParam(), {200, 96}).y, 4);
    EXPECT_GT(result.At(GetParam(), {250, 98}).y, 4);
    EXPECT_EQ(result.At(GetParam(), kChinSkin).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Poses, ShapeAndLight,
                         testing::Values(Portrait{}, Portrait{.roll = 90}, Portrait{.roll = 180},
                                         Portrait{.roll = 20}));

TEST(ShapeAndLightAtTheBorder, ACutFaceGetsWhatNeedsNoWholeFace) {
    // The shift pushes part of the face over the left and top borders.
    const Portrait cut{.shift = {-170, -100}};
    photo::Picture spotted = cut.Draw();
    PaintSpot(spotted, cut.Map(kForehead.x, kForehead.y));
    const photo::Look look{
        .face = {
            .kind = ZEL_FACE_CONFIG_GLOBAL, .slim = 255, .spotrem = 255, .spotligs = 255, .spotligd = 5, .eybr = 255}};
    const Retouched result(spotted, {cut.Face()}, look);
    EXPECT_GT(result.At(cut, kForehead).y, 30);
    EXPECT_GT(result.At(cut, kRightCheekSkin).y, 4);
    EXPECT_GT(result.At(cut, {250, 98}).y, 4);
}

TEST(ShapeAndLightOfMany, FacesThatCannotBeServedDoNotHoldUpTheLast) {
    const Portrait portrait;
    // Three faces give the effects nothing to work on: one has all its points at zero, one lies
    // far outside the picture and one is tiny. The good face is put last on purpose, since an
    // effect that stopped at the first face it cannot serve would never reach it.
    ZelFace withoutPoints = Portrait{.scale = 0.5, .shift = {-280, 280}}.Face(2);
    std::ranges::fill(withoutPoints.points, ZelPoint{});
    const std::vector<ZelFace> faces = {withoutPoints, Portrait{.shift = {2000, 0}}.Face(3),
                                        Portrait{.scale = 0.05, .shift = {280, 280}}.Face(4), portrait.Face(1)};
    photo::Picture spotted = portrait.Draw();
    PaintSpot(spotted, portrait.Map(kForehead.x, kForehead.y));

    // Each effect gets a run of its own. Several of them raise y, and in a shared run the rise
    // from one could pass for that of another.
    const auto changeAt = [&](uint8_t FaceEffectConfig::*effect, Place place) {
        photo::Look look = LookWith(effect);
        look.face.spotligd = 3;
        return Retouched(spotted, faces, look).At(portrait, place);
    };
    EXPECT_GT(changeAt(&FaceEffectConfig::spotrem, kForehead).y, 30);
    EXPECT_GT(changeAt(&FaceEffectConfig::spotligs, kForehead).y, 2);
    EXPECT_GT(changeAt(&FaceEffectConfig::bl, kLeftCheekSkin).v, 6);
    EXPECT_GT(changeAt(&FaceEffectConfig::eybr, {200, 96}).y, 4);
}

TEST(ShapeAndLightOfMany, BlushThatOverlapsIsPaintedOnce) {
    const Portrait portrait;
    // Two faces with different ids lie on the same spot. The result must equal that of a single
    // face byte for byte, so a second coat of any strength fails.
    const photo::Look look = LookWith(&FaceEffectConfig::bl);
    EXPECT_TRUE(Retouched(portrait.Draw(), {portrait.Face(1), portrait.Face(2)}, look).after ==
                Retouch(portrait, look).after);
}

TEST(SpotlightOnAFlatGround, LeavesNoEdge) {
    const Portrait portrait{.size = {800, 800}, .scale = 3};
    photo::Look look = LookWith(&FaceEffectConfig::spotligs, 200);
    look.face.spotligd = 1;
    // On an even grey each step between neighbouring pixels comes from the light and not from the
    // picture.
    const Retouched result(photo::Picture(800, 800, {110, 110, 110}), {portrait.Face()}, look);
    int steepest = 0;
    for (int i = 1; i < 800; ++i) {
        // One row and one column through the middle of the frame are walked, and the largest jump
        // between neighbours is kept; a visible rim of the light would stand out there.
        steepest = std::max({steepest, std::abs(result.after.Y(i, 400) - result.after.Y(i - 1, 400)),
                             std::abs(result.after.Y(400, i) - result.after.Y(400, i - 1))});
    }
    EXPECT_LE(steepest, 2);
}

// Its blur is narrow, so the light beside the nose has to be neutral itself.
TEST(SpotlightOnAFlatGround, TheNoseAloneLeavesTheRestAsItWas) {
    std::string tuning = photo::ShippedTuningXml();
    const std::string key = R"(<Param name="Spotlight_Nose_Only">0)";
    // If the key is no longer in the tuning, find returns npos and replace throws, so the test
    // cannot quietly run with the shipped value.
    tuning.replace(tuning.find(key), key.size(), R"(<Param name="Spotlight_Nose_Only">1)");
    const Portrait portrait{.size = {800, 800}, .scale = 3};
    photo::Look look = LookWith(&FaceEffectConfig::spotligs);
    look.face.spotligd = 4;
    const Retouched result(photo::Picture(800, 800, {110, 110, 110}), {portrait.Face()}, look, tuning);
    EXPECT_GT(result.after.Y(400, 370), 130) << "the ridge of the nose";
    for (int i = 0; i < 800; ++i) {
        // Two columns and one row around the nose must keep their exact values. ASSERT ends the
        // test at the first difference instead of reporting up to 2400 of them.
        for (const Point beside : {Point{300, i}, Point{500, i}, Point{i, 470}}) {
            ASSERT_EQ(result.after.Y(beside.x, beside.y), result.before.Y(beside.x, beside.y))
                << beside.x << " " << beside.y;
        }
    }
}

// The faces are small and far from the origin, where an inexact scale would displace the blush most.
TEST(ShapeAndLightOfTwo, EachFaceHasItsOwnLevels) {
    // An error of 0.001 in the scale moves a point at x 2700 by 2.7 pixels but one at x 100 by
    // only 0.1.
    const Portrait left{.size = {3000, 400}, .scale = 2.3, .shift = {1050, 0}};
    const Portrait right{.size = left.size, .scale = 2.3, .shift = {1350, 0}};
    photo::Picture picture = left.Draw();
    photo::Paste(picture, photo::Crop(right.Draw(), {2700, 0, 300, 400}), 2700, 0);
    for (const Portrait& portrait : {left, right}) {
        const Point spot = portrait.Map(kForehead.x, kForehead.y);
        // The patch reaches from 2 pixels before the place to 1 after it, and both foreheads get
        // the same one.
        photo::Paste(picture, photo::Picture(4, 4, {150, 100, 90}), spot.x - 2, spot.y - 2);
    }
    photo::Look look = LookWith(&FaceEffectConfig::bl);
    // Face 1 has its own record with spots and brows and without blush; face 2 falls back to the
    // global look, which has blush alone.
    look.exceptions = {{.kind = ZEL_FACE_CONFIG_INDIVIDUAL, .selector = 1, .spotrem = 255, .eybr = 255}};
    // The faces are passed with id 2 first, so levels handed out by position in the list and not
    // by id would land on the wrong face.
    const Retouched result(picture, {right.Face(2), left.Face(1)}, look);

    EXPECT_GT(result.At(right, kLeftCheekSkin).v, 6);
    EXPECT_GT(result.At(right, kRightCheekSkin).v, 6);
    // This is the cheek on the side of the other face, where blush that spilled over would show
    // first.
    EXPECT_EQ(result.At(left, kRightCheekSkin).v, 0);
    EXPECT_GT(result.At(left, kForehead).y, 30);
    EXPECT_EQ(result.At(right, kForehead).y, 0);
    EXPECT_GT(result.At(left, {200, 96}).y, 1);
    EXPECT_LE(result.At(right, {200, 96}).y, 0);
}

TEST(ShapeAndLightOfTwo, EachFaceIsSlimmedByItsOwnLevel) {
    const Portrait left = {.size = {1024, 512}, .shift = {-256, 0}};
    const Portrait right = {.size = left.size, .shift = {256, 0}};
    photo::Picture picture = left.Draw();
    photo::Paste(picture, photo::Crop(right.Draw(), {512, 0, 512, 512}), 512, 0);
    photo::Look look = LookWith(&FaceEffectConfig::slim);
    // The jaw is slimmed on face 1 only and the nose on face 2 only.
    look.exceptions = {{.kind = ZEL_FACE_CONFIG_INDIVIDUAL, .selector = 2, .noseslim = 255}};
    const Retouched result(picture, {left.Face(1), right.Face(2)}, look);

    EXPECT_GT(Movement(result, left, PlaceOf(kLeftJawUpper)), 0.5);
    EXPECT_LT(Movement(result, left, PlaceOf(kRightJawUpper)), -0.5);
    // Nothing but an exact 0 will do: the jaw of face 2 must not be drawn along by the warp of its
    // neighbour.
    EXPECT_EQ(Movement(result, right, PlaceOf(kLeftJawUpper)), 0);
    EXPECT_EQ(Movement(result, right, PlaceOf(kRightJawUpper)), 0);
    EXPECT_GT(Movement(result, right, PlaceOf(kLeftNoseWing)), 0.4);
    EXPECT_LT(Movement(result, right, PlaceOf(kRightNoseWing)), -0.4);
}

TEST(ShapeAndLightOfTwo, EachFaceIsLitByItsOwnLevel) {
    const Portrait left = {.size = {1024, 512}, .shift = {-256, 0}};
    const Portrait right = {.size = left.size, .shift = {256, 0}};
    photo::Picture picture = left.Draw();
    photo::Paste(picture, photo::Crop(right.Draw(), {512, 0, 512, 512}), 512, 0);
    photo::Look look = LookWith(&FaceEffectConfig::spotligs);
    look.face.spotligd = 1;
    // The two directions are opposite ends of the range, so faces that shared one direction would
    // give one of the two differences the wrong sign.
    look.exceptions = {{.kind = ZEL_FACE_CONFIG_INDIVIDUAL, .selector = 2, .spotligs = 255, .spotligd = 5}};
    const Retouched result(picture, {left.Face(1), right.Face(2)}, look);

    const auto leftOverRight = [&](const Portrait& portrait) {
        return result.At(portrait, kLeftCheekSkin).y - result.At(portrait, kRightCheekSkin).y;
    };
    EXPECT_GT(leftOverRight(left), 5);
    EXPECT_LT(leftOverRight(right), -5);
}

TEST(ShapeAndLightAtTheBorder, ACutFaceIsBlushedWhereItShows) {
    // The face is cut as in the border test above, but both cheeks are still in the picture and
    // must get their colour.
    const Portrait cut{.shift = {-170, -100}};
    const Retouched blush = Retouch(cut, LookWith(&FaceEffectConfig::bl));
    EXPECT_GT(blush.At(cut, kLeftCheekSkin).v, 6);
    EXPECT_GT(blush.At(cut, kRightCheekSkin).v, 6);
    EXPECT_LT(blush.At(cut, kChinSkin).size(), 1);
}

}  // namespace
}  // namespace zel
