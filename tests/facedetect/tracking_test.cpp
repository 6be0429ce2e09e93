/*
 * Checks how faces are followed from frame to frame: which pose the schedule picks, how boxes are
 * steadied and sized by the eyes, which faces are dropped, and how a lost face is found again by
 * its colour. No picture is searched. The fixture borrows the context of a video detector, and the
 * tests put faces into its list and call the tracking functions themselves. Most of these
 * functions keep state in the face or in the cycle, so the checks within a test depend on their
 * order.
 */
#include "facedetect/boxes.h"
#include "facedetect/tracking/box_smoothing.h"
#include "facedetect/tracking/colour_box.h"
#include "facedetect/tracking/face_output.h"
#include "test_detector.h"

namespace zel::facedetect {
namespace {

class Tracking : public testing::Test {
protected:
    // Detect does not run here, so the geometry that depends on the picture size is filled in by
    // hand.
    Tracking() { context.geometry = {.workSize = {640, 480}, .minFaceSize = 40, .maxFaceSize = 480}; }

    // One frame of the schedule alone.
    Pose NextPose() {
        static constexpr Pose kSchedule[] = {{0, 0}, {30, 0}, {0, 45}, {150, 0}};
        steps = ChooseScanSteps(true, context.geometry.workSize, 0);
        // The exchange yields false on the first call and true afterwards, so only the first frame
        // is announced as the start.
        cycle.BeginFrame(context.settings, faces, std::size(kSchedule), !std::exchange(context.started, true), steps);
        const Pose pose = cycle.ChoosePose(context.settings, faces, kSchedule, 0, steps);
        // Takes the place of the scan, which is not run here. Without it a scan of several frames
        // would not come to its end.
        ++cycle.scanFrame;
        return pose;
    }

    TestDetector detector{VideoParams()};
    // These references are bound to the detector's context, so they must be declared after the
    // detector.
    FdContext& context = detector.context();
    FaceList& faces = context.faces;
    ScanCycle& cycle = context.cycle;
    ScanSteps steps;
};

TEST_F(Tracking, TheScheduleLingersOnNewFacesAndThenSlowsDown) {
    EXPECT_EQ(NextPose(), (Pose{0, 0}));
    AddFace(faces, {0, 0, 100, 100});
    struct Frame {
        Pose pose;
        int32_t framesPerScan, scanStep;
    };
    const auto expectFrames = [&](std::initializer_list<Frame> frames) {
        for (const Frame& frame : frames) {
            EXPECT_EQ(NextPose(), frame.pose);
            EXPECT_EQ(std::pair(cycle.framesPerScan, steps.scanStep), std::pair(frame.framesPerScan, frame.scanStep));
        }
    };
    // The upright pose is held for the new face and repeated with the finest step before the
    // schedule moves on. From {0, 45} on a scan takes two frames, so that pose comes twice.
    expectFrames({{{0, 0}, 1, 7}, {{0, 0}, 1, 1}, {{30, 0}, 1, 7}, {{0, 45}, 2, 7}, {{0, 45}, 2, 7}});
    // A pending roll goes ahead of the schedule, in a single frame with step 1. The two-frame pace
    // returns right after it.
    cycle.pendingRoll = -60;
    expectFrames({{{-60, 0}, 1, 1}, {{0, 0}, 2, 7}});
    // Without faces the search speeds up at once: {0, 0} does not get its second frame, and each
    // pose takes one frame again.
    faces.Clear();
    expectFrames({{{30, 0}, 1, 7}, {{0, 45}, 1, 7}});
}

TEST_F(Tracking, TheSearchTurnsAndNarrowsWithTheTrackedFace) {
    context.settings.searchPercent = {100, 50};
    context.settings.mode |= kFdModeTrackedSizesOnly;
    FdFace& face = AddFace(faces, {0, 0, 100, 100});
    face.angle = 120;
    face.age = 10;
    // Closes the running cycle, so that the next frame begins a new one and takes the face into
    // account.
    cycle.End();
    // The face's 120 degrees lead to the quarter turn of 90. In the turned search width and height
    // change places, so 100 by 50 percent becomes 50 by 100.
    EXPECT_EQ(NextPose(), (Pose{90, 0}));
    EXPECT_EQ(cycle.searchPercent, (Size{50, 100}));
    ASSERT_TRUE(cycle.sizeRange);
    // The sizes searched run from 85 to 130 percent of the tracked face, which is 100 pixels wide.
    EXPECT_EQ(std::pair(cycle.sizeRange->min, cycle.sizeRange->max), std::pair(85, 130));
    // The probe returns to the face's own 120 degrees between its tries at 90 and 135.
    for (const int32_t roll : {120, 90, 120, 135, 120}) EXPECT_EQ(cycle.rollProbe.NextRoll(faces), roll);
}

TEST_F(Tracking, TheRectangleIgnoresJitterFollowsJumpsAndPredictsMotion) {
    FdFace& face = AddFace(faces, {100, 100, 100, 100});
    face.age = 2;
    // Plays one frame: sets the detected box, steadies the face and returns the left edge that
    // would be reported. The face remembers its earlier frames, so the calls build on each other.
    const auto moveTo = [&](int32_t x) {
        face.box.x = x;
        StabiliseFace(face, {640, 480}, 1);
        return face.rect.x;
    };
    for (const int32_t x : {101, 99, 101, 100}) EXPECT_EQ(moveTo(x), 100);
    EXPECT_TRUE(face.motion.predBox.empty());
    // The report moves by only 2 of the 20 pixels at first, while the prediction carries the same
    // step on, from 120 to 140.
    EXPECT_EQ(moveTo(120), 102);
    EXPECT_EQ(face.motion.predBox, (Rect{140, 100, 100, 100}));
    EXPECT_EQ(moveTo(182), 182);  // Four fifths of the way to where it is heading.
}

// Eyes that would shrink or grow the box beyond what the next frame's search reaches are not trusted with its size.
TEST_F(Tracking, TheEyesSizeTheBoxOnlyWhenTheyAgreeWithIt) {
    struct Case {
        int32_t eyeDistance;
        Rect box;
    };
    // Accepted eyes make the box twice as wide as their distance, centred on x = 155, with its top
    // half a distance above them. For 58 this gives 116 pixels from 155 - 58 = 97 and 120 - 29 =
    // 91. Distances of 42 and 60 would give 84 and 120 pixels; these are refused and the box
    // stays.
    for (const Case& expected : {Case{50, {105, 95, 100, 100}},
                                 {58, {97, 91, 116, 116}},
                                 {44, {111, 98, 88, 88}},
                                 {60, {100, 100, 100, 100}},
                                 {42, {100, 100, 100, 100}},
                                 {20, {100, 100, 100, 100}}}) {
        faces.Clear();
        FdFace& face = AddFace(faces, {100, 100, 100, 100});
        face.age = 2;
        face.eyeDistance = expected.eyeDistance;
        const Point eyes[] = {{155 - expected.eyeDistance / 2, 120}, {155 + expected.eyeDistance / 2, 120}};
        for (size_t eye = 0; eye < 2; ++eye) {
            face.eyes[eye].pixel = eyes[eye];
            face.EyeCentre(eye) = eyes[eye] * kOneQ10;
        }
        StabiliseFace(face, {640, 480}, 1);
        EXPECT_EQ(face.box, expected.box) << expected.eyeDistance;
        // The eye box follows the final box even when the eyes were refused.
        EXPECT_EQ(face.eyeBox, expected.box);
    }
}

TEST_F(Tracking, FacesThatAnotherExplainsAreDroppedAndTheRestNumbered) {
    // An age of 1 marks the face as known from an earlier frame, in contrast to the new one added
    // first.
    const auto addOld = [&](const Rect& box, int32_t misses) {
        FdFace& face = AddFace(faces, box);
        face.age = 1;
        face.misses = misses;
    };
    AddFace(faces, {100, 20, 100, 100});
    addOld({205, 40, 30, 30}, 0);   // Dwarfed.
    addOld({110, 170, 80, 80}, 1);  // Lost, on the new face's chest.
    addOld({240, 130, 80, 80}, 1);  // Lost, beside it.
    FinishFaces(context);
    EXPECT_EQ(BoxesOf(faces), (std::vector<Rect>{{100, 20, 100, 100}, {240, 130, 80, 80}}));
    // The ids are given after the dropping, so the two faces that remain use up only two numbers.
    EXPECT_EQ(context.maxFaceId, 2u);
    // The two boxes reach from 100, 20 to 320, 210. The region adds a margin around them and is
    // cut off at the picture's upper left corner.
    EXPECT_EQ(context.faceRoi, (Rect{0, 0, 404, 310}));
}

TEST_F(Tracking, AColourBoxGrowsAndShrinksOntoThePatchAndMustResembleTheFace) {
    // 200 by 200 luma bytes, and half as many again for the chroma, which stays uniform.
    std::vector<uint8_t> pixels(200 * 300, 20);
    const WorkingImage image = WorkingImage::Contiguous(pixels.data(), {200, 200});
    constexpr Rect kPatch{60, 50, 70, 80};
    FillPlane(image.luma.Crop(kPatch), 150);
    const ColourMatcher matcher{{image}, {.lumaLow = 120, .lumaMid = 150, .lumaHigh = 180}, image.luma.bounds()};
    // A shrinking edge stops one line short of the patch.
    EXPECT_EQ(FitBoxToColour(matcher, {50, 60, 70, 80}, {0, 0, 200, 200}), Rect::FromEdges(59, 50, 130, 131));
    // The second rectangle bounds the growth: left, top and bottom stop at its edges 65, 55 and
    // 115, and only the right edge reaches the end of the patch at 130.
    EXPECT_EQ(FitBoxToColour(matcher, {70, 60, 40, 40}, {65, 55, 200, 60}), Rect::FromEdges(65, 55, 130, 115));

    FdFace& face = AddFace(faces, {60, 50, 70, 70});
    const auto check = [&](const Rect& box) { return FdCheckFace(context.geometry, matcher, face, box); };
    EXPECT_TRUE(check(kPatch));
    // Three boxes that do not fit the 70 pixel face: one much smaller, one of another shape, and
    // one with only 15 of its 70 columns on the patch.
    EXPECT_FALSE(check({60, 50, 45, 45}));
    EXPECT_FALSE(check({60, 50, 100, 40}));
    EXPECT_FALSE(check({115, 50, 70, 70}));
    // After so many misses the face is given up, even where the colour matches perfectly.
    face.misses = 21;
    EXPECT_FALSE(check(kPatch));
}

}  // namespace
}  // namespace zel::facedetect
