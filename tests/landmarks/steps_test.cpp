// The single steps of a fit, on made-up pictures and tables.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "landmarks/angles.h"
#include "landmarks/boosted_search.h"
#include "landmarks/confidence.h"
#include "landmarks/head_pose.h"
#include "landmarks/point_refinement.h"
#include "landmarks/region_pass.h"
#include "landmarks/regression.h"
#include "landmarks/resample.h"
#include "landmarks/shape_model.h"
#include "landmarks/stabilise.h"
#include "landmarks/start_shape.h"

namespace zel::landmarks {
namespace {

// Runs the steps of a fit one at a time on pictures and tables simple enough for the right answer
// to be worked out by hand or by a plain second calculation. Paint makes the pictures, calling its
// function row by row and casting the value to a byte, and Noise fills one with repeatable random
// pixels. RecordOf supplies the record and work state that the start shapes write to and that
// later steps, such as the crop and the head pose, read from. Some tests need the trained tables
// of EmbeddedModel; others fill in their own weights to single out one effect. Points inside a fit
// count in fractions of a pixel, kPixel to the pixel, while the face description uses whole
// pixels.
OwnedPlane<uint8_t> Paint(Size size, auto valueAt) {
    OwnedPlane<uint8_t> plane = std::move(*OwnedPlane<uint8_t>::Create(MallocAllocator(), size));
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) plane.view().At(x, y) = static_cast<uint8_t>(valueAt(x, y));
    }
    return plane;
}

// The generator starts from the same seed at each call, so two pictures of the same size are
// identical and a failure can be repeated.
OwnedPlane<uint8_t> Noise(Size size) {
    return Paint(size, [random = std::mt19937(3)](int, int) mutable { return random(); });
}

constexpr Point Pixels(int x, int y) {
    return {x * kPixel, y * kPixel};
}

// The steps write through record.work, so a step called on its own needs the work state to be made
// here first.
FfdFaceRecord RecordOf(const FfdFaceInput& face) {
    return {.input = face, .work = std::move(*New<FfdWorkState>(MallocAllocator())), .yaw = face.yaw};
}

TEST(Angles, AgreeWithTheMathsLibrary) {
    // Two full turns, one of them negative, show that the table takes angles below zero. The
    // arctangent answers within one turn from 0, so an angle of -kFullTurn must come back as 0.
    for (int32_t angle = -kFullTurn; angle < kFullTurn; angle += 37) {
        const double radians = angle * 2 * std::numbers::pi / kFullTurn;
        ASSERT_NEAR(TableCos(angle), 65536 * std::cos(radians), 2.2) << angle;
        ASSERT_EQ(FfdAtan2(std::sin(radians), std::cos(radians)), (angle + kFullTurn) % kFullTurn);
    }
}

TEST(StartShape, TakesItsRollAndItsNoticeFromTheEyes) {
    struct Case {
        Point toRightEye;
        int32_t degrees;
        ZelStatus status;
    };
    // A tilt of (100, 5), about 3 degrees, is taken as level, while (100, 11) gives 6.3 degrees,
    // cut to 6. Eyes straight above each other, (0, -22), give 270 because y points down. They
    // also show the limit of the notice: a distance of 22 passes and 21 is reported as rough.
    for (const Case& each :
         {Case{{100, 5}, 0, ZEL_OK}, {{100, 11}, 6, ZEL_OK}, {{0, -22}, 270, ZEL_OK}, {{21, 0}, 0, kFfdRoughFit}}) {
        FfdFaceRecord record = RecordOf({.eye1 = {200, 200}, .eye2 = Point{200, 200} + each.toRightEye});
        EXPECT_EQ(FfdInitShape(record, EmbeddedModel().start, false), each.status);
        EXPECT_EQ(record.work->roll / kDegree, each.degrees);
        // The shape is placed on the eyes even when the fit is called rough. The 6 pixels leave
        // room for the ignored tilt of the first case, which alone can cost up to 5.
        EXPECT_LT(Distance(EyeCentres(record.work->points, PoseClass::kFrontal).right, record.input.eye2), 6);
    }
}

TEST(StartShape, ASemiProfileKeepsItsPlaceInTheRectangleAtEveryRoll) {
    for (const int32_t yaw : {45, -45}) {
        const auto noseAt = [&](int32_t roll) {
            FfdFaceRecord record = RecordOf({.rect = {300, 300, 300, 300}, .roll = roll, .yaw = yaw});
            FfdInitShapeSemiProfile(record, EmbeddedModel().coarse, false);
            // The offset of the nose from the rectangle's centre, (450, 450), is turned back by
            // the roll. What remains should be the same for every roll.
            return Rotation(-roll * kDegree).Apply(RoundToPixel(record.work->points[kNoseTip]) - Point{450, 450});
        };
        // Compares two truths, x < 0 and yaw > 0: the nose lies left of the centre for a positive
        // yaw and not for a negative one.
        EXPECT_EQ(noseAt(0).x<0, yaw> 0);
        for (const int32_t roll : {90, 180, -90, 30, -20, 60, 110, -150})
            EXPECT_LT(Distance(noseAt(roll), noseAt(0)), 15) << yaw << " " << roll;
    }
}

// A rolled rectangle grows to cover the face it was found around: by half its side at 45 degrees off an axis.
TEST(StartShape, ARolledSemiProfileRectangleGrowsAroundItsCentre) {
    // The sides follow 200 * (1 + |sin(2 * roll)|): 200 at a multiple of 90 degrees, 400 halfway
    // between, and at 30 degrees 200 * 1.866 = 373.
    for (const auto& [roll, side] :
         {std::pair{0, 200}, {45, 400}, {90, 200}, {135, 400}, {180, 200}, {-45, 400}, {-135, 400}, {30, 373}}) {
        FfdFaceRecord record = RecordOf({.rect = {300, 300, 200, 200}, .roll = roll, .yaw = 40});
        FfdInitShapeSemiProfile(record, EmbeddedModel().coarse, false);
        EXPECT_NEAR(record.input.rect.width, side, 1) << roll;
        EXPECT_EQ(record.input.rect.height, record.input.rect.width) << roll;
        EXPECT_NEAR(record.input.rect.x + record.input.rect.width / 2, 400, 1) << roll;
    }
}

TEST(HeadPose, SeesTheTurnOfTheBentMeanShape) {
    for (const auto& [yaw, pitch] : {std::pair{0, 0}, {20, 0}, {-20, 0}, {0, 20}, {0, -20}}) {
        FfdFaceRecord record = RecordOf({.eye1 = {280, 200}, .eye2 = {360, 200}, .yaw = yaw, .pitch = pitch});
        ASSERT_EQ(FfdInitShape(record, EmbeddedModel().start, false), ZEL_OK);
        // A round trip: the start shape is bent by the given yaw and pitch, and the estimate has
        // to read them back from the points alone. Both are checked each time, so a turn about one
        // axis must not show up as a turn about the other.
        FfdEstimatePose(*record.work, {640, 480});
        EXPECT_NEAR(record.work->yaw, yaw, 5);
        EXPECT_NEAR(record.work->pitch, pitch, 8);
    }
}

TEST(Resample, AveragesAreasOfAnySize) {
    for (const auto& [from, to] : {std::pair{150, 100}, {300, 100}, {1000, 8}}) {
        // The ramp depends on the place relative to the side, so it looks the same at any size;
        // the + 1 is the two half pixels to the pixel's centre. Its greatest value is 254, which
        // still fits a byte. The ratios are 1.5, 3 and 125, so that pixels are also split between
        // areas.
        const OwnedPlane<uint8_t> source =
            Paint({from, from}, [&](int x, int y) { return 55 + 100 * (x + y + 1) / from; });
        // The target starts as noise, so a pixel that is never written stands out.
        const OwnedPlane<uint8_t> reduced = Noise({to, to});
        ASSERT_EQ(ReduceByArea(MallocAllocator(), source.view(), reduced.view()), ZEL_OK);
        for (int i = 0; i < to; ++i)
            ASSERT_NEAR(reduced.view().At(i, i / 2), 55 + 100.0 * (i + i / 2 + 1) / to, 1.5) << from;
    }
}

// A round spot on the nose tip must appear in the crop where the transform takes that point.
TEST(Crop, PointsAndPixelsTakeTheSameWay) {
    struct Case {
        CropFormat format;
        Point leftEye, toRightEye;
        int32_t roll;
    };
    // The rolls agree with the eyes to within about a degree: (-95, 9) points to 174.6 and (-30,
    // -151) to -101.2. The eye distances run from 20 to about 154 pixels, so the crops both
    // enlarge and reduce.
    const Case cases[] = {{kCoarseCrop, {200, 200}, {20, 0}, 0},    {kCoarseCrop, {31, 47}, {131, 0}, 0},
                          {kCoarseCrop, {300, 200}, {60, 60}, 45},  {kCoarseCrop, {400, 60}, {0, 140}, 90},
                          {kMediumCrop, {400, 400}, {-95, 9}, 175}, {kFineCrop, {200, 400}, {-30, -151}, -100}};
    for (const Case& each : cases) {
        SCOPED_TRACE(&each - cases);
        FfdFaceRecord record =
            RecordOf({.roll = each.roll, .eye1 = each.leftEye, .eye2 = each.leftEye + each.toRightEye});
        // The status is dropped on purpose: eyes 20 pixels apart give a rough fit, but the points
        // are placed all the same.
        static_cast<void>(FfdInitShape(record, EmbeddedModel().start, false));
        const Point tip = record.work->points[kNoseTip];
        const double radius = Distance(each.toRightEye, {}) / 5.0;
        // A cone of brightness, 250 at the tip and 0 from a fifth of the eye distance outwards.
        // The clamp is needed because a negative number cannot be cast to a byte.
        const auto image = Paint({520, 520}, [&](int x, int y) {
            return std::max(250 * (1 - Distance(Pixels(x, y), tip) / radius / kPixel), 0.0);
        });
        const Model& model = EmbeddedModel();
        const PointSet& set = each.format.width == 128   ? model.coarse.frontalSet
                              : each.format.width == 192 ? model.medium.set
                                                         : model.fine.set;
        const Result<FaceCrop> crop = CutFaceCrop(MallocAllocator(), image.view(), record, each.format, set, false);
        ASSERT_TRUE(crop.ok());

        // The centre of mass of the spot gives its place in the crop to a fraction of a pixel,
        // independently of the transform.
        double mass = 0, x = 0, y = 0;
        for (size_t i = 0; i < crop->pixels.samples().size(); ++i) {
            mass += crop->pixels.samples()[i];
            x += crop->pixels.samples()[i] * (i % each.format.width);
            y += crop->pixels.samples()[i] * (i / each.format.width);
        }
        const Point inCrop = crop->points[kNoseTip];
        // The tolerance grows with the crop, from 0.2 pixels at a width of 128 to 0.3 at 192.
        EXPECT_LT(std::hypot(x / mass - 1.0 * inCrop.x / kPixel, y / mass - 1.0 * inCrop.y / kPixel),
                  each.format.width / 640.0);
        EXPECT_LT(Distance(crop->transform.ToImage(inCrop), tip), kPixel / 4);
        // The crop is cut so that the face lies on the level's point set; the tip may miss its
        // place there by three crop pixels.
        EXPECT_LT(Distance(inCrop, Q16ToQ10(set[kNoseTip])), 3 * kPixel);
    }
}

TEST(Descriptors, FollowTheirDefinition) {
    const OwnedPlane<uint8_t> noise = Noise({128, 128});
    const GreyView crop = noise.view();
    // The patch is 12 by 12 pixels and each gradient reads one pixel further. At the last corner,
    // 109, that reaches column 122, still inside the crop.
    for (int corner = 0; corner < 110; ++corner) {
        const Binning binning = corner % 2 ? Binning::kOctants : Binning::kAboutAxes;
        std::array<int, kDescriptorSize> sums{};
        for (int i = 0; i < 144; ++i) {
            const int x = corner + 1 + i % 12, y = 41 + i / 12;
            const int down = crop.At(x, y + 1) - crop.At(x, y - 1), left = crop.At(x - 1, y) - crop.At(x + 1, y);
            const auto [smaller, larger] = std::minmax({std::abs(down), std::abs(left)});
            // Five bits: the two signs, which axis is stronger, and how much stronger, as 0, 2 or
            // 3. For left = 10 and down = -3 the code is 16 + 4 + 2 = 22, since 10 is more than
            // twice 3 but not more than four times.
            const int code = 16 * (left > 0) + 8 * (down > 0) + 4 * (std::abs(left) > std::abs(down)) +
                             2 * (larger > 2 * smaller) + (larger > 4 * smaller);
            // Three by three cells of 4 by 4 pixels, with eight orientations each. The weight
            // stands in for the gradient's length without a root: 10 and 3 give 10 + 3 - 1 = 12.
            sums[(i / 48 * 3 + i % 12 / 4) * 8 + OrientationsOf(binning)[code]] += larger + smaller - smaller / 2;
        }
        const Descriptor descriptor = Describe(crop, Pixels(corner + 6, 46), binning);
        for (int i = 0; i < kDescriptorSize; ++i) ASSERT_EQ(descriptor[i], sums[i] * 256 / std::ranges::max(sums));
    }
    // A point too near the border is moved to the nearest centre whose patch fits. That is 6 at
    // the low end, where the gradients begin at pixel 0.
    EXPECT_EQ(Describe(crop, Pixels(-500, -500), Binning::kOctants), Describe(crop, Pixels(6, 6), Binning::kOctants));
    EXPECT_EQ(DescribeWide(crop, Pixels(500, 500), Binning::kOctants),
              DescribeWide(crop, Pixels(118, 117), Binning::kOctants));
}

TEST(Descriptors, MirroredOnesAreThoseOfTheMirrorImage) {
    const OwnedPlane<uint8_t> crop = Noise({128, 128});
    const OwnedPlane<uint8_t> mirror = Paint({128, 128}, [&](int x, int y) { return crop.view().At(127 - x, y); });
    DescriptorBuffer buffer;
    // The patch reaches 5 pixels to the left of its point and 6 to the right, so the mirror of
    // column 40 is 86 and not 87: pixels 35 to 46 become 81 to 92, which is 86 - 5 to 86 + 6.
    EXPECT_TRUE(std::ranges::equal(DescribeMirrored(crop.view(), std::array{Pixels(40, 50)}, buffer),
                                   Describe(mirror.view(), Pixels(86, 50), Binning::kAboutAxes)));
}

TEST(Regression, TheLargestProductsDoNotOverflow) {
    // 256 is the largest value in a descriptor, as its bins are scaled to it. The sum comes to
    // about -37.4 billion; 32 bits would be full after 256 of the 4464 products.
    const std::vector<int16_t> descriptors(kRegressedCount * kDescriptorSize, 256),
        weights(descriptors.size(), INT16_MIN);
    EXPECT_EQ(DotProduct(descriptors, weights), int64_t{-32768} * 256 * 4464);
}

TEST(Regression, TheGlobalStepIsLimitedAndMirrored) {
    const std::vector<int16_t> descriptor(kDescriptorSize, 256);
    std::vector<int16_t> weights(kGlobalStepRows * (kDescriptorSize + 1));
    // Only the first row gets weights, which asks for a turn far to one side; the other rows stay
    // 0.
    std::fill_n(weights.begin(), kDescriptorSize, 30000);
    for (const PoseClass pose : {PoseClass::kSemiProfileLeft, PoseClass::kSemiProfileRight}) {
        Shape points;
        points.fill(GlobalStepCentre(pose) + Pixels(0, 40));
        FfdGlobalStep(points, descriptor, weights, 21, pose);
        // The points begin straight below the centre, at 90 degrees. The turn stops at 12 degrees,
        // towards 102 for one side of the face and towards 78 for the mirrored one.
        EXPECT_NEAR(DirectionOf(points[0] - GlobalStepCentre(pose)), (IsMirrored(pose) ? 78 : 102) * kDegree, 1);
    }
}

TEST(Regions, AStepOutOfTheSafeAreaIsUndone) {
    const OwnedPlane<uint8_t> crop = Noise({128, 128});
    std::array<int16_t, 2 * (kDescriptorSize + 1)> weights{};
    // The last entry of a row is added whatever the descriptor says, so each call moves the point
    // by exactly one pixel in x.
    weights[kDescriptorSize] = kPixel;
    RegionPoints region;
    region.push_back(Pixels(119, 60));
    DescriptorBuffer buffer;
    // Both rounds work on the same point. The first takes it from 119 to 120 and is accepted; the
    // second would take it to 121, so it is refused and the point stays at 120.
    for (const bool accepted : {true, false}) {
        EXPECT_EQ(FfdRegionRegress(crop.view(), region, EmbeddedModel().coarse, weights, 22, buffer), accepted);
        EXPECT_EQ(region[0], Pixels(120, 60));
    }
}

TEST(Regions, PointsOfUndoneTemplatesAreStillPlaced) {
    const OwnedPlane<uint8_t> crop = Noise({128, 128});
    FfdWorkState work;
    // The points that are not regressed start at zero. The others are pushed 100 pixels down, so
    // that templates leave the crop, and a point that was never placed would stay in the corner,
    // outside their box.
    Shape points{};
    for (int i = 0; i < kRegressedCount; ++i)
        points[i] = Q16ToQ10(EmbeddedModel().coarse.frontalSet[i]) + Pixels(0, 100);
    DescriptorBuffer buffer;
    FfdRefineRegions({EmbeddedModel(), crop.view(), true, work, points, buffer});
    for (const Point point : points) EXPECT_TRUE(BoundingBox(kRegressed.In(points)).GrownBy(1, 1).Contains(point));
}

TEST(ShapeModel, KeepsWhatItsModesSpanWithinTheirBounds) {
    // Two points; the modes move the first in x and the second in y.
    const std::array<int32_t, 12> model = {100 << 16, 300 << 16, 50 << 16, 60 << 16, 1 << 16, 0,
                                           0,         0,         0,        0,        0,       1 << 16};
    std::array points = {Pixels(104, 51), Pixels(302, 50)};
    ConstrainShape(points, model, 2, std::array{5 << 16, 3 << 16});
    // The first x is 4 off the mean, within its bound of 5, and stays at 104. The second y is 10
    // below the mean and is held at 3, giving 57. The other two offsets belong to no mode and
    // vanish.
    EXPECT_EQ(points, (std::array{Pixels(104, 50), Pixels(300, 57)}));
}

TEST(ShapeModel, DampsJumpsOfTheLeadingParameters) {
    std::array<int32_t, 16> previous, parameters;
    previous.fill(100);
    parameters.fill(200);
    parameters[1] = 175;
    DampParameters(parameters, previous);
    // A jump of 100 is cut to 75 in the first parameter, while one of 75 in the second passes
    // unchanged. The sixth goes halfway, to 150, and the last is not damped.
    EXPECT_EQ((std::array{parameters[0], parameters[1], parameters[5], parameters[15]}),
              (std::array{175, 175, 150, 200}));
}

TEST(PointSearch, GoesToTheLowestResponseAndStaysInsideTheCrop) {
    // The filter rewards gradients in the patch's middle cell, which covers the pixels from -1 to 2.
    PointSearch search = {.range = Pixels(4, 4)};
    // The lowest response wins, so 1024 makes gradients costly in every cell but the fifth. The
    // gradients of a spot of 2 by 2 pixels span 4 by 4, which fits that cell in one place only.
    search.filter.fill(1024);
    std::fill_n(&search.filter[4 * 8], 8, 1);
    const auto spotAt = [](Point centre) {
        return Paint({128, 128}, [=](int x, int y) {
            return Rect::At(centre, {2, 2}).Contains(Point{x, y}) ? 200 : 0;
        });
    };
    const OrientationTable& orientations = OrientationsOf(Binning::kOctants);
    const Point fraction = {100, -100};
    // The search moves by whole pixels, so the fraction of the start is carried over to the
    // result.
    EXPECT_EQ(FfdPointSearch(spotAt({62, 59}).view(), Pixels(60, 60) + fraction, search, orientations),
              Pixels(62, 59) + fraction);
    // From 8 a reach of 4 asks for a patch at 4, whose gradients would begin at pixel -2. The
    // point then stays put, although the spot itself is within reach.
    EXPECT_EQ(FfdPointSearch(spotAt({9, 9}).view(), Pixels(8, 8), search, orientations), Pixels(8, 8));
    // Far from the spot all candidates respond alike, and a tie keeps the start.
    EXPECT_EQ(FfdPointSearch(spotAt({9, 9}).view(), Pixels(60, 60), search, orientations), Pixels(60, 60));
}

TEST(BoostedSearch, SettlesBetweenTheCandidatesThatVote) {
    // Votes where the point's pixel is bright and the one to its right dark.
    BoostedDetector detector = {.window = {4, 2, 7, 3}};
    detector.classifiers[0] = {
        .x = 4, .y = 4, .width = 2, .height = 1, .feature = HaarFeature::kLeftRight, .threshold = 9000, .vote = 5};
    const auto searchIn = [&](auto valueAt, Point point) {
        const Result<OwnedPlane<int32_t>> integral =
            IntegrateCrop(MallocAllocator(), Paint({128, 128}, valueAt).view());
        return FfdHaarWindowSearch(integral->view(), point, detector);
    };
    const auto edge = [](int x, int) { return x <= 62 ? 200 : 20; };
    const Point start = Pixels(60, 60) + Point{300, 300};
    // The edge is vertical, so every row votes alike and only at column 62. Unlike FfdPointSearch,
    // the result does not keep the start's fraction of 300.
    EXPECT_EQ(searchIn(edge, start), (Pixels(62, 60) + Point{0, kPixel / 2}));
    // Without a single vote the point comes back unchanged, its fraction included. So does one
    // whose window would leave the crop.
    EXPECT_EQ(searchIn([](int, int) { return 0; }, start), start);
    for (const Point outside : {Pixels(0, 0), Pixels(127, 127), Pixels(-900, 900)})
        EXPECT_EQ(searchIn(edge, outside), outside);
}

TEST(Confidence, FollowsTheScoresAndTheGroup) {
    EXPECT_EQ(GlobalConfidence({0, 300}, PoseClass::kFrontal), 85);
    EXPECT_EQ(GlobalConfidence({520, 325}, PoseClass::kFrontal), 98);
    EXPECT_EQ(GlobalConfidence({5000, 5000}, PoseClass::kSemiProfileLeft), 60);

    std::array eye = {90, 88, 70, 60, 10, 5}, lost = {50, 50, 50, 50, 10, 5};
    RaiseStragglers(eye, 4);
    RaiseStragglers(lost, 4);
    // Beside members of 90 and 88 the weak 60, 10 and 5 rise to 72, 59 and 58, while 70 is left as
    // it is. A group led by 50s lends no support, so its 5 stays.
    EXPECT_EQ(eye, (std::array{90, 88, 70, 72, 59, 58}));
    EXPECT_EQ(lost.back(), 5);
}

// A point whose energy bounds coincide tells nothing, but must not stop the fit.
TEST(Confidence, SurvivesEqualBounds) {
    // The embedded model is constant, so the bounds are changed in a copy. With equal bounds their
    // difference, the natural divisor for scaling an energy, is 0.
    const auto model = std::make_unique<CoarseModel>(EmbeddedModel().coarse);
    for (PointConfidenceModel& point : model->confidence) point.lowerEnergy = point.upperEnergy;
    const OwnedPlane<uint8_t> crop = Noise({128, 128});
    Shape points;
    points.fill(Pixels(64, 64));
    FfdWorkState work;
    FfdPointConfidences(crop.view(), points, kRegressed, *model, work);
    RateReducedPoints(crop.view(), points, *model, work.confidences);
    for (const int32_t confidence : work.confidences) EXPECT_TRUE(confidence >= 0 && confidence <= 100) << confidence;
}

TEST(Stabilise, HoldsSmallChangesAndBlendsLargeOnes) {
    FfdWorkState work;
    Shape previous;
    previous.fill(Pixels(100, 100));
    work.points.fill(Pixels(101, 100));
    std::ranges::fill(PointsOf(work.points, kRightEye), Pixels(100, 103));
    Stabilise(work, previous, {1, 1}, 50);
    // A move of one pixel is within the threshold and the lip is held, but the nose tip follows
    // the same move. The eye has moved by 3 and takes its new place in full.
    EXPECT_EQ(work.points[kInnerUpperLipCentre], Pixels(100, 100));
    EXPECT_EQ(work.points[kRightEyeOuter], Pixels(100, 103));
    EXPECT_EQ(work.points[kNoseTip], Pixels(101, 100));

    // The prediction stays at first; once it has learnt a steady motion, the points lag by half a step.
    for (int frame = 1; frame <= 30; ++frame) {
        work.points.fill(Pixels(101 + 10 * frame, 100));
        Stabilise(work, previous, {1, 1}, 50);
        if (frame == 4) {
            // The new place is 141 and the prediction still 101, so half of each gives 121.
            EXPECT_EQ(work.points[kNoseTip], Pixels(121, 100));
        }
    }
    // The last frame lies at 401 and the step is 10, so a lag of half a step leaves the point at
    // 396. A prediction that had learnt nothing would leave it much further behind.
    EXPECT_NEAR(work.points[kNoseTip].x, 396 * kPixel, kPixel);
}

}  // namespace
}  // namespace zel::landmarks
