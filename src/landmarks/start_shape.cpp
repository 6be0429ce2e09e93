/*
 * Lays out the points from which a fit starts. Frontal and reduced faces take the mean shape, bent
 * by yaw and pitch or left straight, and place it by the eyes or, without both of them, by the
 * face rectangle. Semi-profiles and profiles take a ready turned shape in a box and place that box
 * over a square or the rectangle. Every path also sets the roll and the pose class in the work
 * state, and some correct the record's input for later steps. A frontal start rebuilds the work
 * state, so whatever the last fit has to offer must be read before it.
 */
#include "landmarks/start_shape.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "common/trigonometry.h"
#include "landmarks/angles.h"
#include "landmarks/crop.h"

namespace zel::landmarks {
namespace {

constexpr int32_t kFaceWidthPercent = 220;  // Of the eye distance.
constexpr int32_t kMaxBend = 20;            // Degrees of yaw or pitch.
constexpr int32_t kMinEyeDistance = 22;     // Pixels.
constexpr int kModelUnitShift = 5;          // A placement scales the start model's units in steps of 32.

// The turned shapes lie in a box of 128 units, as they do in the coarse crop. It covers twice the face's square.
constexpr Point kBoxCentre = {64 * kPixel, 64 * kPixel};
// One box unit becomes side / 64 pixels, so the 128 units span twice the side: a side of 100 gives
// a box 200 pixels wide.
constexpr int32_t kBoxScalePerPixel = kPixel / 64;

struct Placement {
    int32_t roll = 0;  // In 1/128 degree.
    int64_t scaleX = 0;
    int64_t scaleY = 0;
    Point origin;

    // The scales are Q10 factors applied after the turn, so they act along the image's axes. The
    // 64-bit products are limited only once the origin is added.
    Point ScaleAndMove(Point turned) const {
        return LimitedPoint(origin.x + RoundShift(turned.x * scaleX, kPixelBits),
                            origin.y + RoundShift(turned.y * scaleY, kPixelBits));
    }
};

Point Midpoint(Point a, Point b) {
    return {(a.x + b.x) >> 1, (a.y + b.y) >> 1};
}

// Must run after the other points are placed, as it overwrites the bridge from the final root and
// tip.
void CentreNoseBridge(Shape& points) {
    points[kNoseBridge] = Midpoint(points[kNoseRoot], points[kNoseTip]);
}

void FfdPlaceShape(const Shape& shape, const Placement& placement, Shape& points) {
    const Rotation rotation(placement.roll);
    for (size_t i = 0; i < shape.size(); ++i) {
        points[i] = placement.ScaleAndMove(rotation.Apply(shape[i], kModelUnitShift));
    }
    CentreNoseBridge(points);
}

void FfdPlaceBoxShape(const Shape& shape, const Placement& placement, Shape& points) {
    const Rotation rotation(placement.roll);
    for (size_t i = 0; i < shape.size(); ++i) {
        // The turn goes about the box's centre. Adding the centre back makes the placement's
        // origin the box's top left corner.
        points[i] = placement.ScaleAndMove(rotation.Apply(shape[i] - kBoxCentre) + kBoxCentre);
    }
    CentreNoseBridge(points);
}

void FfdPlaceReducedShape(const Shape& shape, const Placement& placement, Shape& points) {
    Shape placed;
    FfdPlaceShape(shape, placement, placed);
    const auto centreOfLids = [&](int eye) {
        // The first and fourth of the eye's six points are left out of the mean.
        return MeanOf(std::array{placed[eye + 1], placed[eye + 2], placed[eye + 4], placed[eye + 5]});
    };
    // The two eye centres borrow the slots 71 and 72 of the local copy, which hold other points in
    // a full shape. They must be filled before the loop picks the reduced points.
    placed[kLeftEyeCentre] = centreOfLids(kLeftEye.first);
    placed[kRightEyeCentre] = centreOfLids(kRightEye.first);
    for (int i = 0; i < kReducedCount; ++i) points[i] = placed[kReducedPoints[i]];
}

// ---- Frontal faces ----

struct FrontalShape {
    // The two lengths describe the straight mean shape and stay valid only as long as it is not
    // bent.
    Shape points{};
    int32_t eyeDistance = StartModel::kEyeDistance;
    int32_t eyesToMouth = StartModel::kEyesToMouth;
};

FrontalShape BendMeanShape(const StartModel& model, int32_t yaw, int32_t pitch) {
    constexpr int32_t kBasisDegrees = 10;
    const auto part = [](Point basis, int32_t degrees) {
        // A basis holds the displacement for ten degrees: 40 units at a yaw of 15 move a point by
        // 60.
        return Point{basis.x * degrees / kBasisDegrees, basis.y * degrees / kBasisDegrees};
    };
    FrontalShape shape;
    for (int i = 0; i < kRegressedCount; ++i) {
        shape.points[i] = model.mean[i] + part(model.yawBasis[i], yaw) + part(model.pitchBasis[i], -pitch);
    }
    // Bending changes the distances by which the placement divides, so they are measured again. A
    // straight shape keeps the model's constants.
    if (yaw != 0 || pitch != 0) {
        const Point left = EyeCentre(kLeftEye.In(shape.points)), right = EyeCentre(kRightEye.In(shape.points));
        shape.eyeDistance = Distance(left, right);
        shape.eyesToMouth = Distance(Midpoint(left, right), MeanOf(kOuterLips.In(shape.points)));
    }
    // Comes last because the derived points are guessed from the regressed ones, which have to be
    // bent by then.
    DerivePoints(shape.points);
    return shape;
}

// Eyes that are nearly level say more about the detector's noise than about the head.
int32_t RollOfEyes(const EyePair& eyes) {
    const int32_t direction = DirectionOf(eyes.right - eyes.left);
    // The dead zone is uneven: directions of 4 and 358 degrees count as level, while 356 is kept.
    return direction < 5 * kDegree || direction > kFullTurn - 3 * kDegree ? 0 : direction;
}

int32_t EyesToMouth(const FfdFaceInput& face) {
    constexpr int64_t kOfMeasured = 64225, kOfEyeDistance = 72745;  // Q16.
    const bool hasMouth = face.mouth.x != 0 && face.mouth.y != 0;
    // A mouth with a zero coordinate counts as unknown. The length is then 1.11 eye distances, 111
    // pixels for eyes 100 apart; otherwise it is 98 percent of the measured one.
    return static_cast<int32_t>((hasMouth ? Distance(Midpoint(face.eye1, face.eye2), face.mouth) * kOfMeasured
                                          : Distance(face.eye1, face.eye2) * kOfEyeDistance) >>
                                16);
}

// The scale that would give a shape the measured length exactly is 2^22 here.
struct ScaleFactors {
    int64_t x, y;
};
// About 98 and 99 percent of the exact scale.
constexpr ScaleFactors kDetectedEyesScale = {4108288, 4136960};
// About 90 and 88 percent, so a start from fitted eyes is smaller than one from detected eyes of
// the same distance.
constexpr ScaleFactors kFittedEyesScale = {3788800, 3686400};

// The shape's origin lies halfway from the eyes to the mouth.
Placement PlacementByEyes(const FfdFaceInput& face, const FrontalShape& shape, ScaleFactors factors) {
    const int32_t roll = RollOfEyes({face.eye1, face.eye2});
    const int64_t eyesToMouth = EyesToMouth(face);
    const Point eyeSum = face.eye1 + face.eye2;
    // Sine and cosine are Q16, so the shift by 7 leaves half the length in Q10, laid along the
    // face's own downward direction. The 10 / 1024 taken off y lifts the shape by about one
    // percent: for an upright face with a length of 100, the origin lies 49 pixels below the eyes.
    return {roll, Distance(face.eye1, face.eye2) * factors.x / RoundShift(shape.eyeDistance, 3),
            eyesToMouth * factors.y / RoundShift(shape.eyesToMouth, 3),
            LimitedPoint(eyeSum.x * (kPixel / 2) + (TableSin(-roll) * eyesToMouth >> 7),
                         eyeSum.y * (kPixel / 2) - 10 * eyesToMouth + (TableCos(roll) * eyesToMouth >> 7))};
}

Placement PlacementByRectangle(const FfdFaceInput& face, const FrontalShape& shape) {
    constexpr int64_t kHeightPerWidth = 73400;  // Q16.
    const int64_t width = face.rect.width;
    const int64_t shapeWidth = RoundShift(shape.eyeDistance, kModelUnitShift) * kFaceWidthPercent;
    // The width stands in for the eyes: 220 pixels imply an eye distance of 100 and an origin 112
    // pixels below the top edge. The rectangle's height plays no part.
    const int64_t originDepth = width * 100 / kFaceWidthPercent * kHeightPerWidth >> 16;
    return {
        face.roll * kDegree, width * 100300 / shapeWidth * kPixel, width * 101300 / shapeWidth * kHeightPerWidth >> 6,
        LimitedPoint((face.rect.x + (width >> 1)) * kPixel, (face.rect.y + originDepth) * kPixel + 10 * originDepth)};
}

ZelStatus StartFrontal(FfdFaceRecord& record, const StartModel& model, ScaleFactors factors, bool reduced) {
    // Resets everything in the work state, confidences and last points included. Nothing from an
    // earlier fit can be read from here on.
    FfdWorkState& work = *std::construct_at(record.work.get());
    FfdFaceInput& face = record.input;
    // The limited angles go back into the input, so later steps see them too.
    face.yaw = std::clamp(face.yaw, -kMaxBend, kMaxBend);
    face.pitch = std::clamp(face.pitch, -kMaxBend, kMaxBend);
    const FrontalShape shape = reduced ? BendMeanShape(model, 0, 0) : BendMeanShape(model, face.yaw, face.pitch);

    Placement placement;
    // Stays zero without both eyes, which makes the result rough at the end.
    int32_t eyeDistance = 0;
    if (record.eyes().complete()) {
        eyeDistance = Distance(face.eye1, face.eye2);
        placement = PlacementByEyes(face, shape, factors);
        // The crops are turned upright by the caller's roll. Without one, the eyes tell whether the face lies on its
        // side or upside down.
        const int32_t rollOfEyes = WrapDegrees(placement.roll >> kAngleBits);
        if (face.roll == 0 && QuarterTurnsOf(rollOfEyes) != 0) face.roll = rollOfEyes;
        // The reduced shape is not bent, so a yaw shows only as three percent less height.
        if (reduced && face.yaw != 0) placement.scaleY = placement.scaleY * 97 / 100;
        // Only the width follows the eyes, 110 pixels for a distance of 50; the corner and the
        // height keep their values.
        face.rect.width = eyeDistance * kFaceWidthPercent / 100;
    } else {
        placement = PlacementByRectangle(face, shape);
    }

    work.roll = placement.roll;
    SetPoseClass(work, reduced ? PoseClass::kReduced : PoseClass::kFrontal);
    (reduced ? FfdPlaceReducedShape : FfdPlaceShape)(shape.points, placement, work.points);
    return eyeDistance < kMinEyeDistance ? kFfdRoughFit : ZEL_OK;
}

// ---- Semi-profiles ----

// The square that a semi-profile is placed by. The shape's box reaches beyond it by multiples of side / parts.
struct FaceSquare {
    Point corner;
    int32_t side = 0;
    int32_t parts = 3;
};

std::optional<FaceSquare> SquareOfFittedEyes(FfdFaceRecord& record) {
    // The square is 2.3 eye distances wide, and its corner lies 0.9 to the left of the eyes'
    // midpoint and 0.75 above it. Eyes 100 apart around (300, 200) give a side of 230 and a corner
    // at (211, 125).
    constexpr int64_t kSide = 150733, kLeftOfEyes = 58982, kAboveEyes = 49152;  // Q16 eye distances.
    FfdFaceInput& face = record.input;
    const int64_t eyeDistance = Distance(face.eye1, face.eye2);
    const auto side = static_cast<int32_t>(eyeDistance * kSide >> 16);
    if (side < face.rect.width * 65 / 10) {
        face.eye1 = face.eye2 = {};
        return std::nullopt;
    }
    // A roll given by the caller wins. The one taken from the eyes is stored in the input, where
    // the placement of the shape reads it afterwards.
    if (face.roll == 0) face.roll = WrapDegrees(DirectionOf(face.eye2 - face.eye1) >> kAngleBits);
    const Point eyeSum = face.eye1 + face.eye2;
    return FaceSquare{
        LimitedPoint(eyeSum.x / 2 - (eyeDistance * kLeftOfEyes >> 16), eyeSum.y / 2 - (eyeDistance * kAboveEyes >> 16)),
        side, 2};
}

// A better square than the caller's rectangle, if the fit before this one is trusted.
std::optional<FaceSquare> SquareOfLastFit(FfdFaceRecord& record) {
    constexpr int32_t kSureEyesAndLips = 2183, kSureFace = 3409;  // Sums of confidences.
    const FfdWorkState& work = *record.work;
    const bool sureOfEyes = work.ConfidenceSum(kBothEyes) + work.ConfidenceSum(kOuterLips) > kSureEyesAndLips;
    // Once the eyes qualify, their answer is final: if they yield no square, the crop box below is
    // not tried.
    if (record.eyes().complete() && (sureOfEyes || work.points[0] == Point{})) return SquareOfFittedEyes(record);

    const Rect box = FfdCropBox(record, false);
    // For a rectangle with a longer side of 100, the box must be at least 80 wide, and an 80 wide
    // box must start at least 40 pixels from the image's left and top edges.
    const bool usable = work.ConfidenceSum(kRegressed) > kSureFace &&
                        box.width >= record.input.rect.size().longerSide() * 8 / 10 &&
                        std::min(box.x, box.y) >= box.width / 2;
    return usable ? std::optional(FaceSquare{box.origin(), box.width}) : std::nullopt;
}

// The shape lies off the centre of its box, towards the nose and upwards. That offset turns with the face, so the
// box reaches further beyond the square on the side of the nose's back and of the chin.
Point SemiProfileOrigin(const FaceSquare& square, PoseClass pose, int32_t roll, bool tracking) {
    // With a side of 90 in 3 parts, near is 30 and far is 60, which together with the square fill
    // the box's 180. Adding 2 rounds thirds up.
    const int32_t near = (square.side + 2) / square.parts, far = (2 * square.side + 2) / square.parts;
    const std::array<Point, 4> reachByQuarter = {{{near, near}, {far, near}, {far, far}, {near, far}}};
    const bool left = pose == PoseClass::kSemiProfileLeft;
    // An upright face turned left takes the first entry, one turned right the second. Each quarter
    // turn moves one entry on, wrapping after the fourth.
    Point origin = square.corner - reachByQuarter[(QuarterTurnsOf(roll) + (left ? 0 : 1)) % 4];

    const int32_t nudgeX = square.side * 10 >> 10, nudgeY = square.side * (tracking ? 10 : 20) >> 10;
    if (!left) origin.x += nudgeX;
    // A nudge to the left or upwards is dropped if it would carry a coordinate from zero or above
    // to below zero. The nudge to the right needs no such test.
    if (left && origin.x >= nudgeX) origin.x -= nudgeX;
    if (origin.y >= nudgeY) origin.y -= nudgeY;
    return LimitedPoint(int64_t{origin.x} * kPixel, int64_t{origin.y} * kPixel);
}

// The box's reach beyond the square follows the face's quarter turns. The rest of its roll must turn the shape about
// the square's centre, where the face is, and not about the box's, which lies off it.
void TurnAboutSquare(Shape& points, const FaceSquare& square, Point origin, int32_t roll) {
    const int32_t rest = (roll - 90 * QuarterTurnsOf(roll)) * kDegree;
    // The box is twice the side, so its centre lies one side from the origin.
    const Point boxCentre = origin + Point{square.side * kPixel, square.side * kPixel};
    const Point squareCentre = {square.corner.x * kPixel + square.side * (kPixel / 2),
                                square.corner.y * kPixel + square.side * (kPixel / 2)};
    const Point offset = boxCentre - squareCentre;
    // The points were already turned about the box's centre. Adding the turned offset minus the
    // offset gives the same result as a turn about the square's centre. With no rest the shift is
    // zero.
    const Point shift = Rotation(rest).Apply(offset) - offset;
    for (Point& point : points) point = LimitedPoint(int64_t{point.x} + shift.x, int64_t{point.y} + shift.y);
}

// A rectangle rolled by 45 degrees doubles; one rolled by 90 keeps its size.
void GrowForRoll(FfdFaceInput& face) {
    const int64_t growth = std::abs(TableSin(2 * face.roll * kDegree));
    // The point only carries two lengths through the limiter. At 30 degrees the sine of 60 is
    // 0.87, so a width of 100 gives a side of 187 and a margin of 43.
    const Point grown =
        LimitedPoint(RoundShift(face.rect.width / 2 * growth, 16), RoundShift((growth + 65536) * face.rect.width, 16));
    const int32_t margin = grown.x, side = grown.y;
    face.rect = {face.rect.x - margin, face.rect.y - margin, side, side};
}

// Unlike a frontal start, this keeps the rest of the work state. It overwrites the points, the
// roll and the pose class, so the last fit's values must be used before the call.
void StartFromBox(FfdFaceRecord& record, const Shape& shape, PoseClass pose, Point origin, int32_t side) {
    FfdWorkState& work = *record.work;
    const int64_t scale = int64_t{side} * kBoxScalePerPixel;
    work.roll = record.input.roll * kDegree;
    SetPoseClass(work, pose);
    FfdPlaceBoxShape(shape, {work.roll, scale, scale, origin}, work.points);
}

}  // namespace

ZelStatus FfdInitShape(FfdFaceRecord& record, const StartModel& model, bool reduced) {
    return StartFrontal(record, model, kDetectedEyesScale, reduced);
}

void FfdReinitFromFit(FfdFaceRecord& record, const StartModel& model) {
    constexpr int32_t kSureLips = 972;  // A sum of confidences.
    const FfdWorkState& work = *record.work;
    const EyePair eyes = EyeCentres(work.points, work.pose);
    record.input.eye1 = eyes.left;
    record.input.eye2 = eyes.right;
    // With unsure lips the input keeps the mouth it had, and if that is unknown, the eye distance
    // stands in for it.
    if (work.ConfidenceSum(kOuterLips) >= kSureLips) {
        const Point mouth = MeanOf(kOuterLips.In(work.points));
        record.input.mouth = {mouth.x / kPixel, mouth.y / kPixel};
    }
    static_cast<void>(StartFrontal(record, model, kFittedEyesScale, false));  // A stage follows, so nothing is rough.
}

void FfdInitShapeSemiProfile(FfdFaceRecord& record, const CoarseModel& model, bool tracking) {
    FfdFaceInput& face = record.input;
    // Points that are all zero mean that there was no fit yet.
    const bool hasLastFit = record.work->points != Shape{};
    // While tracking, the caller's rectangle is taken as it is. Otherwise this has to come before
    // anything reads face.roll, which the search may fill in.
    const std::optional<FaceSquare> better = hasLastFit && !tracking ? SquareOfLastFit(record) : std::nullopt;
    const FaceSquare square = better.value_or(FaceSquare{face.rect.origin(), face.rect.size().longerSide()});

    const PoseClass pose = SemiProfileClass(record.yaw);
    Shape shape{};
    std::ranges::copy(model.semiProfileSets[IsMirrored(pose)], shape.begin());
    DerivePoints(shape);
    const Point origin = SemiProfileOrigin(square, pose, face.roll, tracking);
    StartFromBox(record, shape, pose, origin, square.side);
    TurnAboutSquare(record.work->points, square, origin, face.roll);
    // Comes last, since the placement must use the rectangle from before its growth.
    if (!tracking && face.roll != 0) GrowForRoll(face);
}

void FfdInitShapeProfile(FfdFaceRecord& record, const CoarseModel& model) {
    const Rect& rect = record.input.rect;
    const PoseClass pose = ProfileClass(record.yaw);
    // Half a rectangle up and to the left centres the box on a square rectangle: one of 100 at
    // (200, 200) gives a box from 150 to 350. The turn about the box's centre is then one about
    // the face.
    const Point origin =
        LimitedPoint(int64_t{rect.x - rect.width / 2} * kPixel, int64_t{rect.y - rect.height / 2} * kPixel);
    StartFromBox(record, WholeProfileShape(model, pose), pose, origin, rect.width);
}

Shape WholeProfileShape(const CoarseModel& model, PoseClass pose) {
    Shape shape{};
    // The table lists only the visible points, so they are spread to their landmark numbers first.
    // The hidden side is completed next, because the derived points are guessed from the regressed
    // points.
    for (int i = 0; i < kProfileCount; ++i) shape[ProfilePoints(pose)[i]] = model.profileSets[IsMirrored(pose)][i];
    FfdCompleteProfile(pose, shape);
    DerivePoints(shape);
    return shape;
}

void SetPoseClass(FfdWorkState& work, PoseClass pose) {
    work.pose = pose;
    // Sets every flag anew, so nothing remains of an earlier pose; the exceptions have to follow
    // it. A semi-profile then hides one nose side, while a profile starts with all points hidden
    // and shows its own.
    work.visible.fill(!IsProfile(pose));
    if (IsSemiProfile(pose)) work.SetVisible(IsMirrored(pose) ? kRightNoseSide : kLeftNoseSide, false);
    if (IsProfile(pose)) {
        for (const int index : ProfilePoints(pose)) work.visible[index] = true;
        work.SetVisible(IsMirrored(pose) ? kLeftNoseSide : kRightNoseSide, true);
        work.visible[IsMirrored(pose) ? kInnerLowerLipLeft : kInnerLowerLipRight] = true;
    }
}

}  // namespace zel::landmarks
