// The faces' way from a real photograph to the caller and back, through the public interface.
#include <gtest/gtest.h>

#include <cmath>

#include "photo/engine.h"
#include "support/portrait.h"

namespace zel {
namespace {

using photo::Engine;
using photo::Frame;
using photo::kCpuStill;
using test::Portrait;

// At scale 2 the eyes are 86 pixels apart, as LandmarkError takes 43 pixels per unit of scale.
const Portrait kVga{.size = {640, 480}, .scale = 2};

double Distance(ZelPoint a, ZelPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The mean distance of the inner landmarks from those placed by hand, in eye distances.
double LandmarkError(const ZelFace& face, const Portrait& portrait) {
    // The loop ends before kRightTemple, so points from that index on have no say in the fit.
    // Dividing by the eye distance makes one limit serve portraits of any scale.
    const ZelFace truth = portrait.Face();
    double sum = 0;
    for (int i = 0; i < kRightTemple; ++i) sum += Distance(face.points[i], truth.points[i]);
    return sum / static_cast<int>(kRightTemple) / (43 * portrait.scale);
}

// In eye distances: about 6 pixels at scale 2, where the eyes are 86 apart, and 15 at scale 5,
// where they are 215 apart.
constexpr double kGoodFit = 0.07;

TEST(Faces, BothRequestsGiveLandmarksInTheFramesPixels) {
    // The second frame is detected at 640 by 360, so its landmarks must be multiplied by 3 on the
    // way back. The shift moves the face off centre.
    for (const Portrait& portrait : {kVga, Portrait{.size = {1920, 1080}, .scale = 5, .shift = {400, -100}}}) {
        Frame frame(portrait.Draw());
        Engine engine(frame, kCpuStill);
        const std::vector<ZelFace> detected = engine.Detect(frame);
        ASSERT_EQ(detected.size(), 1u);
        EXPECT_LT(LandmarkError(detected[0], portrait), kGoodFit);

        // Process is given no list here, so the engine finds the faces itself and they are read
        // back with Faces.
        ASSERT_EQ(engine.Process(frame), ZEL_OK);
        const std::vector<ZelFace> processed = engine.Faces();
        ASSERT_EQ(processed.size(), 1u);
        EXPECT_LT(LandmarkError(processed[0], portrait), kGoodFit);
        EXPECT_EQ(processed[0].category, ZEL_CATEGORY_WOMAN);
    }
}

TEST(Faces, GetFacesCountsMoreThanItHasRoomFor) {
    const photo::Picture one = Portrait{.size = {320, 480}, .scale = 1.6}.Draw();
    const Frame frame(photo::Tile(std::array{one, one}, 2));
    Engine engine(frame, kCpuStill);
    ASSERT_EQ(engine.Detect(frame).size(), 2u);

    // Both records carry marks. The reserved words of the first must survive the writing of a
    // face, and the second lies beyond the room declared below, so its id must stay -7.
    ZelFace records[2] = {{.reserved = {5, 6}}, {.id = -7}};
    // The list declares room for one although the array holds two, so a write past the declared
    // room lands in records[1], where the last check sees it.
    ZelFaceList list{1, 0, records};
    ASSERT_EQ(engine->GetFaces(engine.get(), &list), ZEL_OK);
    // The count going in is the room and the count coming out is the number found. Here that is 2
    // with one record filled, so a caller must not read count records without comparing it with
    // its room.
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.flags, 11u);
    EXPECT_GT(records[0].rect.width, 0);
    EXPECT_EQ(records[0].reserved[1], 6);
    EXPECT_EQ(records[1].id, -7);
}

TEST(Faces, FinalFacesAreClassifiedAndWildOnesSkipped) {
    const Frame original(kVga.Draw());
    Engine engine(original, kCpuStill);
    // The only setting is an exception for one category, so a face that is drawn at all must have
    // been classified first. The ASSERT_FALSE below relies on this.
    ASSERT_EQ(engine.Configure({.exceptions = {{ZEL_FACE_CONFIG_GLOBAL, ZEL_CATEGORY_WOMAN, 200}}}), ZEL_OK);
    const ZelFace face = engine.Detect(original).at(0);
    // The reference is drawn with the one good face. The crowded list further down must give
    // exactly the same pixels.
    Frame expected = original;
    ASSERT_EQ(engine.Process(expected, {face}), ZEL_OK);
    ASSERT_FALSE(expected == original);

    // Of the 25 faces only number 4 can be drawn: 0 to 3 are wild, each in its own way, and 5 to
    // 24 have no width.
    std::vector<ZelFace> faces(25, face);
    faces[4].category = 99;  // Final faces come back as they were given.
    for (size_t i = 5; i < faces.size(); ++i) faces[i].rect.width = 0;
    faces[0].rect.height = -100;
    // Adding x and width here overflows 32 bits, so a bounds check written as a plain sum would go
    // wrong.
    faces[1].rect = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
    faces[2].eyes[1].x = INT32_MIN;
    faces[3].points[70].y = 1 << 30;
    const Frame frame = original;
    // The image points at the frame's own pixels, so the call draws into `frame` although that
    // object is const.
    const ZelImage image = frame.image();
    // The list is passed straight to the interface, so the caller's own array can be inspected
    // afterwards.
    ZelFaceList list{25, ZEL_FACES_FINAL, faces.data()};
    ASSERT_EQ(engine->ProcessImage(engine.get(), 0, &image, &list, 0), ZEL_OK);
    EXPECT_TRUE(frame == expected);
    EXPECT_EQ(faces[4].category, 99);
    EXPECT_EQ(faces[0].rect.height, -100);

    // An empty list of final faces means that there are none, and nothing is drawn. It differs
    // from giving no list, which leaves the engine to look for itself.
    Frame faceless = original;
    ASSERT_EQ(engine.Process(faceless, std::vector<ZelFace>{}), ZEL_OK);
    EXPECT_TRUE(faceless == original);
}

TEST(Faces, AHintComesBackAsTheDetectedFace) {
    const Frame frame(kVga.Draw());
    const ZelImage image = frame.image();
    Engine engine(frame, kCpuStill);
    // Only the id and the rectangle are filled in. The points start at zero, so a good fit below
    // proves that they were written into this same record.
    ZelFace hint{.id = 77, .rect = engine.Detect(frame).at(0).rect};
    ZelFaceList list{1, 0, &hint};
    ASSERT_EQ(engine->ProcessImage(engine.get(), ZEL_NO_FRAME_ID, &image, &list, 0), ZEL_OK);
    EXPECT_LT(LandmarkError(hint, kVga), kGoodFit);
}

TEST(Faces, AFrameIsScaledOnceForBothRequests) {
    const Frame frame(kVga.Draw());
    const ZelImage image = frame.image();
    setenv("LOG_TAG_ZEL", "VERBOSE", 1);  // Before the engine's threads read it.
    // A shared_ptr runs its deleter even for a null pointer, so the variable is cleared however
    // the test ends. It is declared before the engine and so is destroyed after it.
    const std::shared_ptr<void> restore(nullptr, [](void*) { unsetenv("LOG_TAG_ZEL"); });
    Engine engine(frame, kCpuStill);
    // Reuse of the scaled image shows only in the log, so this processes the frame under the given
    // id and searches what was written to stderr.
    const auto skipsScaling = [&](int32_t frameId) {
        ZelFaceList none{};
        testing::internal::CaptureStderr();
        EXPECT_EQ(engine->ProcessImage(engine.get(), frameId, &image, &none, 0), ZEL_OK);
        return testing::internal::GetCapturedStderr().find("Skip resize") != std::string::npos;
    };
    ASSERT_EQ(engine->DetectFaces(engine.get(), 5, &image, 0), ZEL_OK);
    EXPECT_TRUE(skipsScaling(5));

    ASSERT_EQ(engine->DetectFaces(engine.get(), 6, &image, 0), ZEL_OK);
    // Only one scaled image is kept. Frame 7 replaces frame 6, which must then be scaled anew.
    EXPECT_FALSE(skipsScaling(7));
    EXPECT_FALSE(skipsScaling(6)) << "frame 7 has taken its place";

    ZelImage unscalable = image;
    unscalable.format = ZEL_IMG_GRAY;
    // Frame 8 leaves a scaled image behind. If the refused call recorded its id all the same,
    // frame 9 would be served with frame 8's pixels.
    ASSERT_EQ(engine->DetectFaces(engine.get(), 8, &image, 0), ZEL_OK);
    ASSERT_EQ(engine->DetectFaces(engine.get(), 9, &unscalable, 0), ZEL_INVALID_ARG);
    EXPECT_FALSE(skipsScaling(9)) << "frame 9 was never scaled";
}

TEST(Faces, TheAngleSaysWhereToLook) {
    const Portrait lying{.size = {480, 480}, .scale = 2, .roll = 90};
    const Frame frame(lying.Draw());
    Engine engine(frame, kCpuStill | ZEL_FLAG_ORIENTATION | ZEL_FLAG_MIRROR);
    // The quarter turn the wrong way finds nothing, while -180, which mirroring leaves as it is,
    // finds the face too. The first case is repeated last to show that a miss does not linger.
    const std::pair<int, size_t> kCases[] = {{-90, 1}, {90, 0}, {-180, 1}, {-90, 1}};
    for (const auto& [angle, count] : kCases) {
        const std::vector<ZelFace> faces = engine.Detect(frame, angle);
        ASSERT_EQ(faces.size(), count) << angle;
        // The landmarks are compared with the portrait as it lies, so they must come back in the
        // unturned frame's pixels.
        for (const ZelFace& face : faces) EXPECT_LT(LandmarkError(face, lying), kGoodFit);
    }
}

// The caller reuses one buffer at once, as it may: jobs keep their own copies.
TEST(Faces, VideoFollowsAMovingFaceUnderOneId) {
    for (const uint32_t flags : {ZEL_FLAG_DETECT_ONLY, ZEL_FLAG_VIDEO_LANDMARKS}) {
        Portrait portrait{.size = {480, 360}, .scale = 2};
        Frame frame(480, 360);
        Engine engine(frame, flags);
        std::optional<int32_t> id;
        for (int i = 0; i < 20; ++i) {
            portrait.shift.x = i;
            frame = Frame(portrait.Draw());
            if (flags == ZEL_FLAG_DETECT_ONLY) {
                engine.Detect(frame);
            } else {
                ASSERT_EQ(engine.Process(frame), ZEL_OK);
            }
            std::ranges::fill(frame.bytes(), 0);
            // Tracking gets ten frames to settle before anything is checked.
            if (i < 10) continue;
            const std::vector<ZelFace> faces = engine.Faces();
            ASSERT_EQ(faces.size(), 1u);
            // On the first check `id` is empty and the face is compared with itself. From then on
            // the id must not change.
            EXPECT_EQ(faces[0].id, id.value_or(faces[0].id));
            id = faces[0].id;
            // The limit is looser than kGoodFit because the face moves a pixel a frame: a result
            // one frame old is off by 1/86, about 0.012.
            EXPECT_LT(LandmarkError(faces[0], portrait), 0.09);
        }
    }
}

TEST(Faces, ResumeForgetsTheOldSize) {
    const Portrait small{.size = {320, 240}, .scale = 1.5};
    const Frame before(kVga.Draw());
    const Frame after(small.Draw());
    Engine engine(before, ZEL_FLAG_VIDEO_LANDMARKS);
    ASSERT_EQ(engine.Configure({.face = {.kind = ZEL_FACE_CONFIG_GLOBAL, .sksm = 255}}), ZEL_OK);
    // These rounds leave faces and queued frames of 640 by 480 in the engine for Resume to
    // discard.
    for (int i = 0; i < 4; ++i) {
        Frame frame = before;
        engine.Detect(frame);
        ASSERT_EQ(engine.Process(frame), ZEL_OK);
    }
    ASSERT_EQ(engine->Pause(engine.get()), ZEL_OK);
    ASSERT_EQ(engine->Resume(engine.get(), 320, 240, ZEL_IMG_NV21), ZEL_OK);
    EXPECT_TRUE(engine.Faces().empty());
    for (int i = 0; i < 8; ++i) {
        Frame frame = after;
        ASSERT_EQ(engine.Process(frame), ZEL_OK);
        // A queued frame from before the pause would show up as a difference in the first two.
        // Frames 2 to 6 are left open, and by the last one the face must have been found and
        // drawn.
        if (i < 2 || i == 7) {
            EXPECT_EQ(frame == after, i < 2) << "the pipeline takes two frames to fill";
        }
    }
    EXPECT_LT(LandmarkError(engine.Faces().at(0), small), 0.09);
}

}  // namespace
}  // namespace zel
