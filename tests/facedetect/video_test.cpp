// Video through the detector's own interface, with the trained models.
#include <random>

#include "common/trigonometry.h"
#include "test_detector.h"

namespace zel::facedetect {
namespace {

// An eye may miss its true place by less than this, in whatever unit EyeError returns.
constexpr double kMaxEyeError = 0.15;

// The same kind of picture as the group scenes with no face pasted in, so a detector has nothing
// to find or follow here.
photo::Picture Wall() {
    return Group({400, 300}, {});
}

// A patch of skin without features, where the sitter's face would be.
photo::Picture Blank(int shift) {
    // With shift 0 the patch spans 144 to 256 across, so its middle is at x = 200. A shift of 32
    // puts the middle at 232.
    photo::Picture picture(400, 300, {20, 30, 90});
    photo::Paste(picture, photo::Picture(112, 112, {215, 180, 155}), 144 + shift, 94);
    return picture;
}

TEST(VideoDetection, FollowsAFaceThatMovesGrowsAndTurnsPastUpsideDown) {
    // The whole run is made twice, with the full-resolution bit set and with it cleared.
    for (const uint32_t resolution : {uint32_t{kFdModeFullResolution}, 0u}) {
        FdParams params = VideoParams();
        // The bit is cleared before it is set again, so the loop decides it whatever VideoParams
        // chose.
        params.mode = (params.mode & ~kFdModeFullResolution) | resolution;
        TestDetector detector(params);
        int eyeMissed = 0;  // The locator may lose an eye for a frame; the face keeps its place and roll.
        for (int frame = 0; frame < 70; ++frame) {
            SCOPED_TRACE(frame);
            // Over the 70 frames the offset runs from -70 to 68, the roll from 0 to 276 degrees
            // and the zoom from 1.1 to about 1.65. The roll passes 180 at frame 45, so the tracker
            // has to cross the point where wrapped angles change sign.
            const test::Portrait portrait = Sitter({frame * 2 - 70, frame / 2}, frame * 4, 1.1 + frame * 0.008);
            ASSERT_EQ(detector.Detect(portrait.Draw()), ZEL_OK);
            ASSERT_EQ(detector.faces.size(), 1u);
            const FdFaceResult& face = detector.faces[0];
            EXPECT_EQ(face.id, 1u);
            // An eye centre equal to a default Point counts as a lost eye. The error is not
            // measured then, since the default would be taken for a real position.
            if (face.eyeCentre1 == Point{} || face.eyeCentre2 == Point{}) {
                ++eyeMissed;
                EXPECT_FALSE(face.eyeCentre1 == face.eyeCentre2) << "both eyes lost";
            } else {
                EXPECT_LT(EyeError(face, portrait), kMaxEyeError);
            }
            // The portrait's roll keeps growing while a reported roll may differ from it by a full
            // turn. Wrapping the difference makes 276 and -84 equal.
            EXPECT_NEAR(WrapDegrees(face.roll - portrait.roll), 0, 12);
        }
        // The count covers the whole run, so one bad frame in 70 is tolerated and a second is not.
        EXPECT_LE(eyeMissed, 1);
        EXPECT_GT(detector.faces[0].confidence, 0);
    }
}

TEST(VideoDetection, FindsAFaceAtAnyRollWithinOneRoundOfTheSchedule) {
    FdParams params = VideoParams();
    // The face is at -150 degrees, far from upright, and it can be found no sooner than the
    // schedule reaches that roll.
    params.rollList = kEveryRoll;
    TestDetector detector(params);
    const test::Portrait portrait = Sitter({}, -150);
    const photo::Picture picture = portrait.Draw();
    // Counts the frames without a face. Eleven misses are allowed, so the twelfth call at the
    // latest must succeed. The picture never changes, so the progress comes from the detector's
    // own schedule.
    int frames = 0;
    while (detector.Detect(picture) != ZEL_OK) ASSERT_LT(++frames, 12);
    EXPECT_LT(EyeError(detector.faces[0], portrait), kMaxEyeError);
}

TEST(VideoDetection, NoticesASecondFaceFarFromTheFirstAtEveryPace) {
    // The order matters: scenes are built from the first few of these corners, so the face of the
    // one-person scene stays in place when the second joins it.
    const Point corners[] = {{0, 0}, {470, 310}};
    // Dimmed, since a bright face would switch the skin test off.
    const auto scene = [&](size_t people) {
        return Tinted(Group({640, 480}, std::span(corners, people)), 0.7, 0.7, 0.7);
    };
    const photo::Picture nobody = scene(0), one = scene(1), two = scene(2);
    // The pace is compared with the frames granted below: 2, 4 and 10 frames for paces of 1, 2 and
    // 5.
    for (const uint32_t framesPerScan : {1, 2, 5}) {
        FdParams params = VideoParams();
        params.framesPerScan = framesPerScan;
        TestDetector detector(params);
        // Empty frames come first, and the ids checked at the end show that they use up no id.
        for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(detector.Detect(nobody), ZEL_NOT_FOUND);
        // Twenty frames let the first track settle, so that the second face has to be noticed
        // beside a steady one.
        for (int frame = 0; frame < 20; ++frame) ASSERT_EQ(detector.Detect(one), ZEL_OK);
        // Guards the premise of the test. With the skin test off, the second face would be found
        // without the step that might overlook it.
        ASSERT_NE(detector.context().images.current.frameStats.skinSelector, SkinTest::kNone);
        // The loop stops as soon as two faces are reported. Two rounds of scanning is the longest
        // wait allowed, and the first face must be reported in each frame meanwhile.
        for (uint32_t frame = 0; frame < 2 * framesPerScan && detector.faces.size() < 2; ++frame) {
            ASSERT_EQ(detector.Detect(two), ZEL_OK);
        }
        ASSERT_EQ(detector.faces.size(), 2u) << framesPerScan;
        // Ids follow the order of appearance, and the results keep that order too.
        EXPECT_EQ(std::pair(detector.faces[0].id, detector.faces[1].id), std::pair(1u, 2u));
    }
}

// Also a detector made anew for another orientation: its first frame is searched as the later ones are.
TEST(VideoDetection, TheFirstScanTestsForSkinInColourMode) {
    const photo::Picture scene = Tinted(Group({640, 480}, std::array{Point{200, 150}}), 0.7, 0.7, 0.7);
    for (const bool colour : {true, false}) {
        FdParams params = VideoParams();
        if (!colour) params.mode &= ~kFdModeColour;
        TestDetector detector(params);
        // A reference into the live context, so the same name shows the state before the first
        // frame and, further down, the state that Detect left.
        const FdFrameStats& stats = detector.context().images.current.frameStats;
        // Read before any Detect: creating the detector must already have chosen the skin test
        // from the mode.
        EXPECT_EQ(stats.skinSelector, colour ? SkinTest::kModerate : SkinTest::kNone) << colour;
        ASSERT_EQ(detector.Detect(scene), ZEL_OK) << colour;
        EXPECT_EQ(detector.faces.size(), 1u) << colour;
        // The face is found in both modes, so this check is what tells a skin-guided scan from a
        // plain one.
        EXPECT_EQ(stats.skinGuided(), colour);
    }
}

TEST(VideoDetection, CarriesAFaceByItsColourOnlyWhenAskedAndDropsItWhenItIsGone) {
    for (const bool keepMissed : {true, false}) {
        FdParams params = VideoParams();
        // Scanning at pace 1 gives a dropped face the soonest chance of being found anew when the
        // sitter returns.
        params.framesPerScan = 1;
        if (!keepMissed) params.mode &= ~kFdModeKeepMissed;
        TestDetector detector(params);
        for (int frame = 0; frame < 5; ++frame) ASSERT_EQ(detector.Detect(Sitter().Draw()), ZEL_OK);
        // The patch drifts by 4 pixels a frame, up to 32. Without features, colour is what remains
        // to follow, so the result depends on the keep-missed bit.
        for (int frame = 1; frame <= 8; ++frame) {
            EXPECT_EQ(detector.Detect(Blank(4 * frame)), keepMissed ? ZEL_OK : ZEL_NOT_FOUND);
        }
        // The patch's middle ends at x = 232 after starting from 200, so a centre beyond 210
        // proves that the track moved along. The first operand keeps at(0) from being evaluated
        // when no face was kept.
        EXPECT_TRUE(!keepMissed || detector.faces.at(0).rect.centre().x > 210);
        // The sitter returns at offset 32, where the patch stopped, so a kept track can take the
        // face over again.
        for (int frame = 0; frame < 2; ++frame) ASSERT_EQ(detector.Detect(Sitter({32, 0}).Draw()), ZEL_OK);
        // A kept track still has id 1. Without the bit the track ended, and the returning face is
        // a new one with id 2.
        EXPECT_EQ(detector.faces[0].id, keepMissed ? 1u : 2u);

        // A bare wall has no skin colour to carry the face. Up to six more frames may still report
        // it; the seventh must not.
        int frames = 0;
        while (detector.Detect(Wall()) == ZEL_OK) ASSERT_LE(++frames, 6);
    }
}

TEST(VideoDetection, FollowsAFaceHalfWayOutOfTheImageAndBack) {
    TestDetector detector(VideoParams());
    // The offset goes from 100 up to 196 at step 0 and back to 100, by 6 pixels a frame. In the
    // middle of the run the face is cut by the right border, and its id must outlast that.
    for (int step = -16; step <= 16; ++step) {
        const test::Portrait portrait = Sitter({196 - 6 * std::abs(step), 0});
        ASSERT_EQ(detector.Detect(portrait.Draw()), ZEL_OK) << step;
        EXPECT_EQ(detector.faces[0].id, 1u);
        EXPECT_TRUE(detector.faces[0].rect.Contains(portrait.Map(208, 110))) << step;
    }
}

TEST(VideoDetection, FollowsHintsUnderTheirIdsWithoutEverScanning) {
    TestDetector detector(VideoParams());
    const Point corners[] = {{0, 0}, {240, 140}};
    for (int frame = 0; frame < 4; ++frame) {
        // The hint lies on the second of the two people. The first is in plain view but unhinted,
        // so a result of exactly one face shows that no scan took place.
        const FdExternalFace hint{.id = 30, .rect = {270, 165, 104, 104}};
        const FdDetectOptions options{.faces = &hint};
        ASSERT_EQ(detector.Detect(Group({400, 300}, corners), &options), ZEL_OK);
        ASSERT_EQ(detector.faces.size(), 1u);
        EXPECT_EQ(detector.faces[0].id, 30u);
        EXPECT_GT(detector.faces[0].eyeConfidence1, 0);
    }
    // These options name no face but are still passed as options. After ClearFaces nothing is left
    // to follow either, so both people stay unfound; a scan would have met them.
    const FdDetectOptions none;
    EXPECT_EQ(detector.get()->ops->ClearFaces(detector.get()), ZEL_OK);
    EXPECT_EQ(detector.Detect(Group({400, 300}, corners), &none), ZEL_NOT_FOUND);
}

TEST(VideoDetection, CancellingLosesNoFace) {
    TestDetector detector(VideoParams());
    const photo::Picture picture = Sitter().Draw();
    for (int cancelAt = 1; cancelAt <= 3; ++cancelAt) {
        // A full call starts each round, so it also checks that the detector works on after the
        // cancellation of the round before.
        ASSERT_EQ(detector.Detect(picture), ZEL_OK);
        // The callback counts this down and asks for cancellation when it reaches zero, that is on
        // its first, second or third call. A tracked frame must therefore report progress at least
        // three times, or the last round would end with ZEL_OK.
        int countdown = cancelAt;
        const FdDetectOptions options{
            .progress = [](void* user, int32_t, int32_t) -> int32_t { return --*static_cast<int*>(user) == 0; },
            .progressUser = &countdown};
        EXPECT_EQ(detector.Detect(picture, &options), ZEL_CANCELLED);
        ASSERT_EQ(detector.faces.size(), 1u);
        EXPECT_EQ(detector.faces[0].id, 1u);
    }
}

TEST(VideoDetection, KeepsItsFaceWhenTheImageSizeChangesAndAtTheFaceLimit) {
    FdParams params = VideoParams();
    params.maxFaces = 1;
    TestDetector detector(params);
    for (int frame = 0; frame < 12; ++frame) {
        // The image doubles from 400 by 300 to 800 by 600 at frame 6. The face grows and moves in
        // proportion: its offset is 30 at frame 5 and 72 at frame 6, which is 36 in the old size.
        const int zoom = frame < 6 ? 1 : 2;
        const test::Portrait portrait{{400 * zoom, 300 * zoom}, 1.3 * zoom, 0, {frame * 6 * zoom, 0}};
        ASSERT_EQ(detector.Detect(portrait.Draw()), ZEL_OK);
        // The face region is unused at frames 0 and 6, the first of each image size. Even so, the
        // id must carry over from the old size to the new.
        EXPECT_EQ(detector.context().call.useFaceRoi, frame % 6 != 0);
        EXPECT_EQ(detector.faces[0].id, 1u);
        EXPECT_LT(EyeError(detector.faces[0], portrait), kMaxEyeError) << frame;
    }
}

TEST(VideoDetection, ABorrowedFrameIsNotReadAfterItsCall) {
    FdParams params = VideoParams();
    params.framesPerScan = 4;
    TestDetector copying(params);
    TestDetector borrowing(params);
    // Keeps the used frames alive, so that a late read would meet zeroed pixels and change the
    // results.
    std::vector<photo::Frame> spent;
    for (int index = 0; index < 24; ++index) {
        std::vector<Point> corners = {{index, 0}};
        // New faces enter at frames 4 and 13, and scans are spread over several frames. Work that
        // outlasts a call is thus going on while the earlier buffers are already wiped.
        if (index >= 4) corners.push_back({240, 140});
        if (index >= 13) corners.push_back({440, 0});
        const photo::Picture picture = Group({640, 300}, corners);
        photo::Frame& frame = spent.emplace_back(picture);
        ASSERT_EQ(borrowing.Detect(ImageOf(frame)), copying.Detect(picture));
        // The wipe comes right after the call. Had the detector kept a pointer into the frame, its
        // later results would part from those of the twin that was given the picture.
        std::ranges::fill(frame.bytes(), 0);

        ASSERT_EQ(borrowing.faces.size(), copying.faces.size()) << index;
        // The results are compared byte for byte, so even a small difference in a confidence or
        // position shows.
        EXPECT_EQ(
            std::memcmp(borrowing.faces.data(), copying.faces.data(), copying.faces.size() * sizeof(FdFaceResult)), 0);
    }
    // Makes sure that the late arrivals were found at all; two detectors that both miss them would
    // agree as well.
    EXPECT_EQ(borrowing.faces.size(), 3u);
}

TEST(VideoDetection, EstimatesDistanceAndEyeOffsets) {
    FdParams params = VideoParams();
    params.distanceFactor = 30;
    params.distanceDivisor = 2;
    TestDetector detector(params);
    const photo::Frame frame(Sitter({100, 0}).Draw());
    FdImage image = ImageOf(frame);
    image.fieldOfView = 60;
    image.sizeFactor = 2 << 16;
    ASSERT_EQ(detector.Detect(image), ZEL_OK);
    const FdFaceResult& face = detector.faces[0];
    EXPECT_NEAR(face.distanceSize, face.rect.width, 1);
    // The formula is image width times field of view times 30 / 2, divided by the face size. A
    // size of 100 would give 400 * 60 * 15 / 100 = 3600. The size factor has no part in it.
    EXPECT_EQ(face.distance, 400 * 60 * 15 / face.distanceSize);
    EXPECT_EQ(face.eyePointDistance2, face.distance);
    // Eye centres are in 1024ths of a pixel, and 200 is the middle of the image. An eye 50 pixels
    // to the right of it on a face of size 100 has an offset of 50 * 60 / 100 = 30.
    EXPECT_NEAR(face.eyeBoxOffset1.x, (face.eyeCentre1.x / 1024 - 200) * 60 / face.distanceSize, 2);
    EXPECT_GT(face.eyeBoxOffset1.y, 0);
}

// Chiefly for the sanitizers.
TEST(VideoDetection, StaysInsideItsImagesWithAnyModeSizeAndHint) {
    // The fixed seed makes each run draw the same cases, so a failure can be repeated. Adding or
    // moving a draw changes all the cases after it.
    std::mt19937 random(3);
    // Gives 0 to limit - 1, so the limit must not be 0. With 201 and a subtraction of 100 the
    // range is -100 to 100.
    const auto upTo = [&](int limit) { return static_cast<int>(random() % limit); };
    const photo::Picture picture = Sitter().Draw();
    for (int round = 0; round < 30; ++round) {
        // The random mode is masked to these bits, which keeps the remaining bits of the mode at
        // zero.
        constexpr uint32_t kFreeBits = 0xff | kFdModeHalfFacesAtBorder | kFdModeFullResolution |
                                       kFdModeTrackedSizesOnly | kFdModeTrackedRollsOnly | kFdModeUnsquaredMissed;
        TestDetector detector({.mode = static_cast<uint32_t>(random()) & kFreeBits,
                               .minFaceSize = 25,
                               .maxFaces = static_cast<uint32_t>(upTo(3)),
                               .searchWidth = static_cast<uint32_t>(60 + upTo(41)),
                               .framesPerScan = static_cast<uint32_t>(upTo(4)),
                               .missTolerance = upTo(201) - 100,
                               .searchDensity = upTo(201) - 100});
        ZelRect view{};
        for (int frame = 0; frame < 12; ++frame) {
            // A new view, from 1 by 1 pixel upwards, comes at frames 0 and 6. The tracks of the
            // first half thus meet another image size, while in between the view slides by 9
            // pixels a frame.
            if (frame % 6 == 0) view = {upTo(150), upTo(100), 1 + upTo(300), 1 + upTo(250)};
            view.x += 9;
            const photo::Picture crop = photo::Crop(picture, view);
            // The size comes from the crop and not from the view, so the image describes the
            // buffer that really exists. Its rows are packed.
            const FdImage image{.width = static_cast<uint32_t>(crop.width),
                                .height = static_cast<uint32_t>(crop.height),
                                .format = FD_FMT_RGB24,
                                .planes = {{crop.width * 3, &crop.pixels[0].r}}};
            // The hint may start 20 pixels outside the image, be empty, or have a roll of several
            // turns. It is drawn each frame, though about one frame in four passes it on.
            const FdExternalFace hint{.rect = {upTo(200) - 20, upTo(200) - 20, upTo(150), upTo(300)},
                                      .roll = upTo(1000),
                                      .yaw = upTo(200) - 100};
            const FdDetectOptions options{.faces = &hint};
            const ZelStatus status = detector.Detect(image, upTo(4) == 0 ? &options : nullptr);
            ASSERT_TRUE(status == ZEL_OK || status == ZEL_NOT_FOUND);
            if (status != ZEL_OK) continue;
            for (const FdFaceResult& face : detector.faces) {
                EXPECT_TRUE((Rect{0, 0, crop.width, crop.height}).Contains(face.rect)) << face.rect;
            }
        }
    }
}

}  // namespace
}  // namespace zel::facedetect
