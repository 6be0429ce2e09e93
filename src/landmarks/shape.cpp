/*
 * Computes the landmarks that no regression gives: nose sides, inner lip points, eye rings, and
 * the hidden half of a profile. All of it is plain geometry on points already in the shape, so the
 * contours must be final before these functions run. DerivePoints and DeriveEyeRings serve faces
 * that show both halves. FfdCompleteProfile instead collapses the hidden eye onto the nose root's
 * vertical and gives the other hidden points their partners' heights. Sums and means are formed in
 * 64 bits and limited when they become points again.
 */
#include "landmarks/shape.h"

#include <algorithm>

namespace zel::landmarks {
namespace {

// Entry by entry, one is the mirror image of the other.
constexpr std::array<uint8_t, kProfileCount> kLeftProfilePoints = {6,  7,  8,  9,  10, 11, 18, 19, 20, 21, 22, 23,
                                                                   24, 25, 26, 27, 28, 29, 35, 36, 37, 38, 39, 40,
                                                                   41, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54};
// The order carries the mirroring and must not be sorted: entry 1 is point 7 on the left and point
// 5 here. A point on the middle line, such as 24, has the same place in both lists.
constexpr std::array<uint8_t, kProfileCount> kRightProfilePoints = {0,  5,  4,  3,  2,  1,  12, 17, 16, 15, 14, 13,
                                                                    24, 25, 26, 31, 30, 29, 35, 34, 33, 32, 43, 42,
                                                                    41, 45, 44, 61, 60, 59, 58, 57, 56, 55, 54};

constexpr int32_t Halfway(int32_t a, int32_t b) {
    return (a + b) / 2;
}

constexpr Point Halfway(Point a, Point b) {
    return {Halfway(a.x, b.x), Halfway(a.y, b.y)};
}

// Holds copies, so a shape can be overwritten while its eye is still being read. The order runs
// round the eye from the inner corner over the upper lid, for both eyes.
struct Eye {
    Point inner, upperInner, upperOuter, outer, lowerOuter, lowerInner;
};

Eye LeftEyeOf(const Shape& shape) {
    return {shape[kLeftEyeInner], shape[kLeftEyeUpperInner], shape[kLeftEyeUpperOuter],
            shape[kLeftEyeOuter], shape[kLeftEyeLowerOuter], shape[kLeftEyeLowerInner]};
}

Eye RightEyeOf(const Shape& shape) {
    return {shape[kRightEyeInner], shape[kRightEyeUpperInner], shape[kRightEyeUpperOuter],
            shape[kRightEyeOuter], shape[kRightEyeLowerOuter], shape[kRightEyeLowerInner]};
}

void DeriveEyeRing(Shape& shape, const Eye& eye, LandmarkRun ring) {
    const auto& [inner, upperInner, upperOuter, outer, lowerOuter, lowerInner] = eye;
    // Ten points: the six of the contour and a midpoint on either side of each corner. The middle
    // stretch of each lid gets no midpoint.
    const std::array points = {inner, Halfway(inner, upperInner), upperInner, upperOuter, Halfway(upperOuter, outer),
                               outer, Halfway(outer, lowerOuter), lowerOuter, lowerInner, Halfway(lowerInner, inner)};
    std::ranges::copy(points, shape.begin() + ring.first);
}

// Lines consecutive points up on one vertical, at the heights of others.
void StackPoints(Shape& shape, int first, int32_t x, std::initializer_list<Point> others) {
    // Only the heights of the others count; their x is ignored.
    for (const Point other : others) shape[first++] = {x, other.y};
}

// A hidden point takes the height of its visible partner; each is listed with the x that it gets.
struct HiddenPoint {
    int index;
    int32_t x;
};

void PlaceAtPartnersHeight(Shape& shape, bool hidesLeft, std::initializer_list<HiddenPoint> leftPoints) {
    for (const HiddenPoint& point : leftPoints) {
        // Every listed index must occur in kMirrorPairs, as the found pair is used directly.
        const auto& pair = *std::ranges::find_if(
            kMirrorPairs, [&](const auto& both) { return both[0] == point.index || both[1] == point.index; });
        // The pair's sum less the one index is the other, whichever comes first: for a pair of 4
        // and 9, 13 - 4 gives 9.
        const int right = pair[0] + pair[1] - point.index;
        // The listed x goes to whichever of the two is hidden, and the height is read from the
        // other, so no hidden point is used as a source.
        shape[hidesLeft ? point.index : right] = {point.x, shape[hidesLeft ? right : point.index].y};
    }
}

// The brow, the mouth and the outline are completed alike for both profiles; they are named here for the left side.
void CompleteByPartners(Shape& shape, bool hidesLeft) {
    const auto x = [&](int index) { return shape[index].x; };
    // The shown brow's inner end reflected about the nose root: a root at 60 and an end at 70 give
    // 50. All six points of the hidden brow share this x.
    const int32_t browX = 2 * x(kNoseRoot) - x(hidesLeft ? kRightBrowInner : kLeftBrowInner);
    // The hidden mouth corner goes midway between the centre of the inner lower lip and the shown
    // side's inner upper lip point.
    const int32_t cornerX = Halfway(x(kInnerLowerLipCentre), x(hidesLeft ? kInnerUpperLipRight : kInnerUpperLipLeft));
    // Each x is worked out before the call writes anything, so the order of the entries does not
    // matter. The jaw closes in on the chin in steps: with the lower lip's centre at 40 and the
    // chin at 48, the upper lip's centre sets the upper jaw point, the middle one lies at 42 and
    // the lower one at 44.
    PlaceAtPartnersHeight(shape, hidesLeft,
                          {{kLeftBrowInner, browX},
                           {kLeftBrowLowerInner, browX},
                           {kLeftBrowLowerOuter, browX},
                           {kLeftBrowOuter, browX},
                           {kLeftBrowUpperOuter, browX},
                           {kLeftBrowUpperInner, browX},
                           {kInnerUpperLipLeft, x(kInnerLowerLipCentre)},
                           {kUpperLipLeftPeak, x(kUpperLipCentre)},
                           {kUpperLipLeft, x(kUpperLipCentre)},
                           {kMouthLeft, cornerX},
                           {kLowerLipLeft, x(kLowerLipCentre)},
                           {kLowerLipCentreLeft, x(kLowerLipCentre)},
                           {kLeftTemple, x(kNoseRoot)},
                           {kLeftEar, x(kNoseBridge)},
                           {kLeftCheek, x(kNoseBase)},
                           {kLeftJawUpper, x(kUpperLipCentre)},
                           {kLeftJawMiddle, (3 * x(kLowerLipCentre) + x(kChin)) >> 2},
                           {kLeftJawLower, (x(kLowerLipCentre) + x(kChin)) >> 1},
                           {kChinLeft, x(kChin)}});
}

// A hidden eye collapses onto the vertical through the nose root, at the heights of the one that is shown.
void CompleteLeftEyeAndNose(Shape& shape) {
    const Point root = shape[kNoseRoot];
    const Eye shown = RightEyeOf(shape);
    const auto& [inner, upperInner, upperOuter, outer, lowerOuter, lowerInner] = shown;
    // Both corners take the root's height and the lids take those of the shown eye. The lower
    // lid's heights come before the upper lid's here, while the right eye's list has them the
    // other way round, because the two runs are numbered differently.
    StackPoints(shape, kLeftEye.first, root.x, {root, lowerInner, lowerOuter, root, upperOuter, upperInner});
    StackPoints(shape, kLeftEyeRing.first, root.x,
                {root, Halfway(inner, upperInner), upperInner, upperOuter, Halfway(outer, upperOuter), root,
                 Halfway(lowerOuter, outer), lowerOuter, lowerInner, Halfway(inner, lowerInner)});
    // The shown eye's ring is drawn normally from its own contour.
    DeriveEyeRing(shape, shown, kRightEyeRing);
    // The hidden nostril and the hidden end of the nose base both fall onto the base's middle.
    shape[kLeftNostril] = shape[kNoseBaseLeft] = shape[kNoseBase];
}

void CompleteRightEyeAndNose(Shape& shape) {
    const Point root = shape[kNoseRoot];
    const Eye shown = LeftEyeOf(shape);
    const auto& [inner, upperInner, upperOuter, outer, lowerOuter, lowerInner] = shown;
    StackPoints(shape, kRightEye.first, root.x, {root, upperInner, upperOuter, root, lowerOuter, lowerInner});
    StackPoints(shape, kRightEyeRing.first, root.x,
                {root, Halfway(upperInner, root), upperInner, Halfway(upperOuter, upperInner), upperOuter, root,
                 Halfway(lowerOuter, lowerInner), lowerOuter, Halfway(lowerOuter, lowerInner), lowerInner});
    // On this side the ring's points beside the corners lean towards the height of the nose root.
    DeriveEyeRing(shape, shown, kLeftEyeRing);
    const std::span<Point> ring = PointsOf(shape, kLeftEyeRing);
    // Entries 1, 4, 6 and 9 are the ring's four midpoints. Only their heights change, so this must
    // follow the call that fills the ring. With the root at 50 and the lid at 44 the height
    // becomes 47.
    ring[1].y = Halfway(root.y, upperInner.y);
    ring[4].y = Halfway(root.y, upperOuter.y);
    ring[6].y = Halfway(root.y, lowerOuter.y);
    ring[9].y = Halfway(root.y, lowerInner.y);
    shape[kRightNostril] = shape[kNoseBaseRight] = shape[kNoseBase];
}

struct WideSum {
    int64_t x = 0;
    int64_t y = 0;
};

WideSum SumOf(std::span<const Point> points) {
    WideSum sum;
    for (const Point point : points) {
        sum.x += point.x;
        sum.y += point.y;
    }
    return sum;
}

}  // namespace

std::span<const uint8_t, kProfileCount> ProfilePoints(PoseClass pose) {
    // Any pose other than the left profile gets the right list, so the caller must already know
    // that it has a profile.
    return pose == PoseClass::kProfileLeft ? kLeftProfilePoints : kRightProfilePoints;
}

Point MeanOf(std::span<const Point> points) {
    const WideSum sum = SumOf(points);
    // Needs at least one point, since the count is the divisor. The division rounds towards zero.
    return LimitedPoint(sum.x / std::ssize(points), sum.y / std::ssize(points));
}

Point EyeCentre(std::span<const Point> eye) {
    // Divides by six without a division: 171 / 1024 is slightly more than a sixth. Six points at
    // 1024 sum to 6144 and give 1026, not 1024. It holds only for an eye of six points.
    const auto sixth = [](int64_t sum) { return (sum >> 4) * 171 >> 6; };
    const WideSum sum = SumOf(eye);
    return LimitedPoint(sixth(sum.x), sixth(sum.y));
}

EyePair EyeCentres(const Shape& shape, PoseClass pose) {
    // A reduced shape has a single point per eye, so there is nothing to average.
    if (pose == PoseClass::kReduced) {
        return {RoundToPixel(shape[kReducedLeftEye]), RoundToPixel(shape[kReducedRightEye])};
    }
    return {RoundToPixel(EyeCentre(kLeftEye.In(shape))), RoundToPixel(EyeCentre(kRightEye.In(shape)))};
}

void DerivePoints(Shape& shape) {
    const auto x = [&](int index) { return shape[index].x; };
    const auto y = [&](int index) { return shape[index].y; };
    const auto deriveNoseSide = [&](LandmarkRun side, int nostril, int baseEnd) {
        // The three points run from near the nostril to beyond the end of the nose base. With the
        // nostril at x 30 and the base end at 36 they get 32, 34 and 38. With the bridge at height
        // 40 and the tip at 52 the first two lie at 44 and 48; the third lies halfway between tip
        // and base.
        shape[side.first] = {(x(baseEnd) + 2 * x(nostril)) / 3, (y(kNoseTip) + 2 * y(kNoseBridge)) / 3};
        shape[side.first + 1] = {(x(nostril) + 2 * x(baseEnd)) / 3, (y(kNoseBridge) + 2 * y(kNoseTip)) / 3};
        shape[side.first + 2] = {(4 * x(baseEnd) - x(nostril)) / 3, (y(kNoseBase) + y(kNoseTip)) >> 1};
    };
    deriveNoseSide(kLeftNoseSide, kLeftNostril, kNoseBaseLeft);
    deriveNoseSide(kRightNoseSide, kRightNostril, kNoseBaseRight);

    // The upper lip's thickness, measured once on each side, stands in for the lower lip's too. As
    // y grows downwards, it is added below the upper lip and subtracted above the lower one.
    const int32_t leftLipThickness = y(kInnerUpperLipLeft) - y(kUpperLipLeft);
    const int32_t rightLipThickness = y(kInnerUpperLipRight) - y(kUpperLipRight);
    shape[kInnerUpperLipCentre] = {x(kInnerLowerLipCentre), y(kUpperLipCentre) + leftLipThickness};
    shape[kInnerLowerLipRight] = {x(kInnerUpperLipRight), y(kLowerLipLeft) - leftLipThickness};
    shape[kInnerLowerLipLeft] = {x(kInnerUpperLipLeft), y(kLowerLipRight) - rightLipThickness};
}

void DeriveEyeRings(Shape& shape) {
    DeriveEyeRing(shape, LeftEyeOf(shape), kLeftEyeRing);
    DeriveEyeRing(shape, RightEyeOf(shape), kRightEyeRing);
}

void FfdCompleteProfile(PoseClass pose, Shape& shape) {
    // A left profile hides the left half; every other pose is completed as a right profile.
    const bool hidesLeft = pose == PoseClass::kProfileLeft;
    if (hidesLeft) {
        CompleteLeftEyeAndNose(shape);
    } else {
        CompleteRightEyeAndNose(shape);
    }
    CompleteByPartners(shape, hidesLeft);
}

}  // namespace zel::landmarks
