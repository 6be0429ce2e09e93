// Still pictures through the detector's own interface, with the trained models.
#include "common/trigonometry.h"
#include "support/photographs.h"
#include "test_detector.h"

namespace zel::facedetect {
namespace {

// In eye distances, as EyeError gives them. At the usual scale of 1.3 the eyes are about 56 pixels
// apart, so this allows nearly 7 pixels.
constexpr double kMaxEyeError = 0.12;

// The tests that watch a still's progress need a hint: options without any face end the call at once.
constexpr FdExternalFace kCornerHint{.id = 40, .rect = {4, 200, 80, 80}};

TEST(StillDetection, FindsTheFaceItsEyesAndItsRollAtEveryRoll) {
    TestDetector detector(StillParams());
    // Starts at -165 because -180 is the same roll as 180, which the loop reaches at its end. One
    // detector serves all 24 rolls, so nothing of one still may leak into the next.
    for (int roll = -165; roll <= 180; roll += 15) {
        SCOPED_TRACE(roll);
        const test::Portrait portrait = Sitter({}, roll);
        ASSERT_EQ(detector.Detect(portrait.Draw()), ZEL_OK);
        ASSERT_EQ(detector.faces.size(), 1u);
        const FdFaceResult& face = detector.faces[0];
        EXPECT_LT(EyeError(face, portrait), kMaxEyeError);
        // The eyes in the photograph are not level: they slope by 2 pixels in 43, about 2.7
        // degrees, hence the centre of 3. Wrapping is needed near the half turn, where a roll of
        // -178 for an expected 180 is off by 2 and not by 358.
        EXPECT_NEAR(WrapDegrees(face.roll - roll), 3, 6);
        EXPECT_GT(face.roll, -180);
        EXPECT_LE(face.roll, 180);
        EXPECT_NEAR(face.rect.width, 112, 14);
    }
}

TEST(StillDetection, ConfirmsARealFaceAndDoubtsAFalseHint) {
    TestDetector detector(StillParams());
    const FdDetectOptions options{.faces = &kCornerHint};
    // The second call shows that the ids and confidences do not depend on what the first one left
    // behind.
    for (int call = 0; call < 2; ++call) {
        ASSERT_EQ(detector.Detect(Sitter().Draw(), &options), ZEL_OK);
        ASSERT_EQ(detector.faces.size(), 2u);
        // The hinted face comes first in the results. It stays in the list even though nothing
        // confirms it, and its confidence of zero or less tells the caller so.
        const FdFaceResult& hinted = detector.faces[0];
        const FdFaceResult& found = detector.faces[1];
        EXPECT_EQ(hinted.id, 40u);
        EXPECT_LE(hinted.confidence, 0);
        // New ids start above the largest hinted one, so the two cannot collide.
        EXPECT_GT(found.id, 40u);
        EXPECT_GT(std::min({found.confidence, found.eyeConfidence1, found.eyeConfidence2}), 0);
    }
}

// The hint's score is the largest there is, and must not overflow when the detections of the face are clustered.
TEST(StillDetection, AHintOnTheFaceKeepsItsIdAndGainsEyesAtEveryCall) {
    TestDetector detector(StillParams());
    // The box lies on the sitter's face, so the hint and the detections must merge into one
    // result. The hint brings no eyes, and those checked below come from the search.
    const FdExternalFace hint{.id = 7, .rect = {145, 95, 115, 115}};
    const FdDetectOptions options{.faces = &hint};
    for (int call = 0; call < 2; ++call) {
        ASSERT_EQ(detector.Detect(Sitter().Draw(), &options), ZEL_OK);
        ASSERT_EQ(detector.faces.size(), 1u);
        EXPECT_EQ(detector.faces[0].id, 7u);
        EXPECT_LT(EyeError(detector.faces[0], Sitter()), kMaxEyeError);
    }
}

TEST(StillDetection, FindsEveryoneInAGroupUpToTheLimit) {
    std::vector<Point> corners;
    // Four columns and three rows of 160 pixels fill the picture exactly: place 5 goes to column 1
    // and row 1, at 160, 160.
    for (int place = 0; place < 12; ++place) corners.push_back({place % 4 * 160, place / 4 * 160});
    const photo::Picture group = Group({640, 480}, corners);
    for (const uint32_t limit : {20u, 5u}) {
        FdParams params = StillParams();
        params.maxFaces = limit;
        TestDetector detector(params);
        EXPECT_EQ(detector.Detect(group), ZEL_OK);
        EXPECT_EQ(detector.faces.size(), std::min(limit, 12u));
    }
}

TEST(StillDetection, CopesWithDarkGreyAndTintedPictures) {
    // The first tint leaves a fifth of the brightness, the second takes away red and makes the
    // skin look cold.
    const std::array<double, 3> tints[] = {{0.2, 0.2, 0.2}, {0.6, 0.9, 1.0}};
    TestDetector detector(StillParams());
    for (const auto [red, green, blue] : tints) {
        ASSERT_EQ(detector.Detect(Tinted(Sitter().Draw(), red, green, blue)), ZEL_OK) << red;
        EXPECT_LT(EyeError(detector.faces[0], Sitter()), kMaxEyeError);
    }
    const photo::Frame frame(Sitter().Draw());
    FdImage grey = ImageOf(frame);
    // The luma plane comes first in the frame, so changing the format is enough to turn the image
    // grey.
    grey.format = FD_FMT_Y8;
    EXPECT_EQ(detector.Detect(grey), ZEL_OK);
}

TEST(StillDetection, ReportsImagePixelsAtEveryResolutionAndFromEveryRoad) {
    // Both sides are odd, so halving and quartering them leaves remainders that must not shift the
    // reported eyes.
    const test::Portrait portrait{.size = {643, 483}, .scale = 2.2};
    const photo::Picture picture = portrait.Draw();
    const photo::Frame nv21(picture);
    const FdImage rgb{.width = 643, .height = 483, .format = FD_FMT_RGB24, .planes = {{643 * 3, &picture.pixels[0].r}}};
    // The eyes are compared in pixels of the given image at each resolution, so results found in a
    // reduced picture have to be scaled back.
    for (const uint32_t resolution : std::array<uint32_t, 3>{kFdModeFullResolution, 0, kFdModeQuarterResolution}) {
        FdParams params = StillParams();
        params.mode = kFdModeColour | resolution;
        TestDetector detector(params);
        for (const FdImage& image : {rgb, ImageOf(nv21)}) {
            ASSERT_EQ(detector.Detect(image), ZEL_OK);
            EXPECT_LT(EyeError(detector.faces[0], portrait), kMaxEyeError) << resolution;
        }
    }
}

TEST(StillDetection, SearchesOnlyTheGivenOrientationRegionAndSizes) {
    FdParams params = StillParams();
    params.mode |= kFdModeImageAngle;
    // Without a roll list the image angle alone sets the poses: upright to it and 45 degrees to
    // either side. The face at -90 is thus in reach from -80 but not from 90.
    params.rollList = nullptr;
    const photo::Frame frame(Sitter({110, 0}, -90).Draw());
    // Holds the parameters by reference and creates a new detector for each call, so the changes
    // made between the calls below take effect.
    const auto detect = [&](int32_t angle) {
        FdImage image = ImageOf(frame);
        image.angle = angle;
        return TestDetector(params).Detect(image);
    };
    EXPECT_EQ(detect(-80), ZEL_OK);
    EXPECT_EQ(detect(90), ZEL_NOT_FOUND);
    // Half the width no longer takes in a face that is 110 pixels off the centre.
    params.searchWidth = 50;
    EXPECT_EQ(detect(-80), ZEL_NOT_FOUND);
    // The width is set back first, so that the size limit alone can be the reason for finding
    // nothing.
    params.searchWidth = 0;
    params.minFaceSize = 110;
    EXPECT_EQ(detect(-80), ZEL_NOT_FOUND);
}

TEST(StillDetection, FindsHalfAFaceAtTheBorderOnlyWhenAskedTo) {
    // The picture is 400 by 300, so these shifts bring the middle of the face to within about ten
    // pixels of the right, left and lower borders.
    for (const Point shift : {Point{190, 0}, {-190, 0}, {0, 140}}) {
        const test::Portrait portrait = Sitter(shift);
        FdParams params = StillParams();
        params.rollList = kUprightOnly;
        // Replaces the whole mode and so drops the profile poses, which might otherwise find the
        // cut face without the border option.
        params.mode = kFdModeColour | kFdModeFullResolution;
        EXPECT_EQ(TestDetector(params).Detect(portrait.Draw()), ZEL_NOT_FOUND);
        params.mode |= kFdModeHalfFacesAtBorder;
        TestDetector detector(params);
        ASSERT_EQ(detector.Detect(portrait.Draw()), ZEL_OK) << portrait;
        EXPECT_TRUE(std::ranges::any_of(detector.faces, [&](const FdFaceResult& face) {
            // Checks the eye that is still in the picture: shifted to the right, the face keeps
            // its left eye as seen in the image, and shifted to the left, the right one.
            return face.rect.Contains(portrait.Map(shift.x > 0 ? 204 : 247, 102));
        })) << portrait;
    }
}

TEST(StillDetection, ReportsItsProgressAndCanBeCancelledAtEachReport) {
    struct Watcher {
        std::vector<std::pair<int32_t, int32_t>> reports;
        size_t cancelAt = SIZE_MAX;
    } watcher;
    const FdProgressCallback watch = [](void* user, int32_t phase, int32_t value) -> int32_t {
        auto& self = *static_cast<Watcher*>(user);
        self.reports.emplace_back(phase, value);
        // The report is counted before the comparison, so a cancelAt of 1 stops at the very first.
        // SIZE_MAX is not reached and lets the call run to its end.
        return self.reports.size() == self.cancelAt;
    };
    const FdDetectOptions options{.progress = watch, .progressUser = &watcher, .faces = &kCornerHint};
    const photo::Picture picture = Sitter().Draw();
    TestDetector detector(StillParams());
    ASSERT_EQ(detector.Detect(picture, &options), ZEL_OK);
    EXPECT_EQ(watcher.reports.front().first, kFdProgressStart);
    EXPECT_GT(watcher.reports.front().second, 0);
    EXPECT_EQ(watcher.reports.back().first, kFdProgressEnd);

    for (const size_t report : {1, 2, 5}) {
        // Empties the list and sets the new limit in place. The options keep pointing to the same
        // watcher.
        watcher = {.cancelAt = report};
        EXPECT_EQ(detector.Detect(picture, &options), ZEL_CANCELLED);
        // After the cancelled report one more may follow, but the search must not go on reporting.
        EXPECT_LE(watcher.reports.size(), report + 1);
    }
}

TEST(StillDetection, FindsTheOldWomanAndNothingWhereThereIsNoFace) {
    TestDetector detector(StillParams());
    ASSERT_EQ(detector.Detect(test::GraceHopper()), ZEL_OK);
    ASSERT_EQ(detector.faces.size(), 1u);
    // Eye centres are in 1/1024 of a pixel, so they are divided before the comparison.
    EXPECT_NEAR(detector.faces[0].eyeCentre1.x / 1024, 222, 9);
    EXPECT_NEAR(detector.faces[0].eyeCentre2.y / 1024, 186, 9);
    // The crop begins at row 220, well below the eyes near row 102, and leaves the suit without
    // the face. The detector has just found a face, which must not linger in the list.
    EXPECT_EQ(detector.Detect(photo::Crop(test::Astronaut(), {0, 220, 512, 292})), ZEL_NOT_FOUND);
}

}  // namespace
}  // namespace zel::facedetect
