/*
 * Drives the detector through its table of operations and compares the status codes for good and
 * bad parameters, images and memory. The tests create a TestDetector, change one thing at a time
 * and, where a status says too little, look into the context behind the interface for the pose
 * schedule, the settings or the image planes. ZEL_NOT_FOUND counts as success for the blank
 * pictures used here: the input was accepted and searched, and no face was there.
 */
#include <functional>

#include "test_detector.h"

namespace zel::facedetect {
namespace {

// Copies the poses out, because the schedule belongs to a detector that dies on return. The
// parameters must be valid, since context() needs a detector that was created.
std::vector<Pose> ScheduleOf(const FdParams& params) {
    const TestDetector detector(params);
    return {detector.context().rollSchedule.begin(), detector.context().rollSchedule.end()};
}

TEST(DetectorInterface, RefusesBadParameters) {
    static constexpr int16_t kMinus180[] = {0, -180, kFdRollListEnd};
    static constexpr int16_t kEmpty[] = {kFdRollListEnd};
    // Each entry departs from the default parameters. The last one is accepted in spite of a width
    // of 101 and an empty roll list: its size of 8 bytes ends before those fields, so they are not
    // read.
    const std::pair<FdParams, ZelStatus> cases[] = {
        {{.size = 0}, ZEL_INVALID_ARG},
        {{.size = 8192}, ZEL_INVALID_ARG},
        {{.mode = kFdModeFullResolution | kFdModeQuarterResolution}, ZEL_INVALID_ARG},
        {{.mode = kFdModeHalfFacesAnywhere | kFdModeHalfFacesAtBorder}, ZEL_INVALID_ARG},
        {{.mode = 1u << 27}, ZEL_NOT_SUPPORTED},
        {{.searchHeight = 101}, ZEL_INVALID_ARG},
        {{.rollList = kMinus180}, ZEL_NOT_SUPPORTED},
        {{.rollList = kEmpty}, ZEL_INVALID_ARG},
        {{.missTolerance = -101}, ZEL_INVALID_ARG},
        {{.searchDensity = 101}, ZEL_INVALID_ARG},
        {{.size = 8, .searchWidth = 101, .rollList = kEmpty}, ZEL_OK},
    };
    for (const auto& [params, status] : cases) {
        const TestDetector detector(params);
        EXPECT_EQ(detector.createStatus, status) << &params - &cases[0].first;
        // A refused creation must leave no detector behind, not even a half-built one.
        EXPECT_EQ(detector.get() != nullptr, status == ZEL_OK);
    }
}

TEST(DetectorInterface, SchedulesTurnedPosesFirstInVideoAndLastInStills) {
    static constexpr int16_t kRolls[] = {0, 90, kFdRollListEnd};
    constexpr uint32_t kTurned = kFdModeHalfProfiles | kFdModeProfiles;
    // A pose is a roll and a yaw. Video starts with one upright frontal pose, runs through the
    // turned yaws at both rolls and ends with the frontal ones, so 1 + 4 + 2 makes seven entries
    // and {0, 0} appears twice.
    EXPECT_EQ(ScheduleOf({.mode = kTurned | kFdModeVideo, .rollList = kRolls}),
              (std::vector<Pose>{{0, 0}, {0, 45}, {90, 45}, {0, 90}, {90, 90}, {0, 0}, {90, 0}}));
    EXPECT_EQ(ScheduleOf({.mode = kFdModeProfiles, .rollList = kRolls}),
              (std::vector<Pose>{{0, 0}, {90, 0}, {0, 90}, {90, 90}}));
    EXPECT_EQ(ScheduleOf({.mode = kFdModeImageAngle}), (std::vector<Pose>{{0, 0}, {45, 0}, {-45, 0}}));
    // Twelve rolls at the three yaws 0, 45 and 90 would make 36 poses, so the turned yaws do not
    // get the full list of rolls.
    EXPECT_EQ(ScheduleOf(StillParams()).size(), 20u);
}

TEST(DetectorInterface, ChangesOnlyTheSelectedParametersAndKeepsItsWayOfSearchingOnceStarted) {
    TestDetector detector({.mode = kFdModeVideo, .missTolerance = 30});
    const auto set = [&](const FdParams& params, uint32_t mask) {
        return detector.get()->ops->SetParameters(detector.get(), &params, mask);
    };
    // A reference to the live settings, so each check below sees what the preceding call changed
    // or left alone.
    const Settings& settings = detector.context().settings;
    EXPECT_EQ(settings.framesPerScan(), 5);
    EXPECT_TRUE(settings.Has(kFdModeVerify));

    // Only the masked field is taken over: 11 frames are limited to 10, while the tolerance of 100
    // is ignored and stays at the 38 it had before.
    EXPECT_EQ(set({.framesPerScan = 11, .missTolerance = 100}, kFdParamFramesPerScan), ZEL_OK);
    EXPECT_EQ(settings.framesPerScan(), 10);
    EXPECT_EQ(settings.missTolerance, 38);
    EXPECT_EQ(set({}, 0), ZEL_INVALID_ARG);
    // One bad field refuses the whole call. The valid face limit of 3 must not be stored when the
    // region is wrong.
    EXPECT_EQ(set({.maxFaces = 3, .searchWidth = 200}, kFdParamMaxFaces | kFdParamSearchRegion), ZEL_INVALID_ARG);
    EXPECT_EQ(settings.maxFaces, kNoFaceLimit);

    EXPECT_EQ(set({.mode = kFdModeVideo | kFdModeKeepMissed}, kFdParamMode), ZEL_OK);
    EXPECT_EQ(detector.Detect(photo::Picture(64, 64)), ZEL_NOT_FOUND);
    // The first Detect has fixed the way of searching. Leaving out the video flag now is no error,
    // but the flag stays set.
    EXPECT_EQ(set({.mode = kFdModeKeepMissed}, kFdParamMode), ZEL_OK);
    EXPECT_EQ(settings.mode, kFdModeVideo | kFdModeKeepMissed);
}

TEST(DetectorInterface, RefusesBadImages) {
    static constexpr FdImageExtra kShortExtra{.size = 52};
    using Change = std::function<void(FdImage&)>;
    // Each change spoils a valid I420 image of 64 by 48. The last three are accepted: an angle of
    // 180 is valid where -180 is not, one pixel is enough, and a size that ends at fieldOfView
    // hides the bad value in it.
    const std::pair<Change, ZelStatus> cases[] = {
        {[](FdImage& image) { image.size = offsetof(FdImage, fieldOfView) - 1; }, ZEL_INVALID_ARG},
        {[](FdImage& image) { image.height = 0; }, ZEL_INVALID_ARG},
        {[](FdImage& image) { image.height = 1u << 31; }, ZEL_INVALID_ARG},
        {[](FdImage& image) { image.format = 19; }, ZEL_INVALID_ARG},
        {[](FdImage& image) { image.format = FD_FMT_RGB565; }, ZEL_INVALID_ARG},
        {[](FdImage& image) { image.planes[2].pixels = nullptr; }, ZEL_INVALID_ARG},
        {[](FdImage& image) { --image.planes[1].stride; }, ZEL_INVALID_ARG},
        {[](FdImage& image) { image.angle = -180; }, ZEL_INVALID_ARG},
        {[](FdImage& image) { image.fieldOfView = 1001; }, ZEL_INVALID_ARG},
        {[](FdImage& image) { image.extra = &kShortExtra; }, ZEL_INVALID_ARG},
        {[](FdImage& image) { image.angle = 180; }, ZEL_NOT_FOUND},
        {[](FdImage& image) { image.width = image.height = 1; }, ZEL_NOT_FOUND},
        {[](FdImage& image) { image.size = offsetof(FdImage, fieldOfView), image.fieldOfView = 1001; }, ZEL_NOT_FOUND},
    };
    TestDetector detector({.mode = kFdModeImageAngle});
    const photo::Frame frame(64, 48, ZEL_IMG_I420);
    for (size_t index = 0; index < std::size(cases); ++index) {
        // A fresh image for each case, so that the changes do not add up. It points into the
        // frame, which therefore lives outside the loop.
        FdImage image = ImageOf(frame);
        cases[index].first(image);
        EXPECT_EQ(detector.Detect(image), cases[index].second) << index;
    }
}

TEST(DetectorInterface, ReadsNothingBeyondASmallerImageOfTheSameWorkingSize) {
    TestDetector detector({.mode = kFdModeQuarterResolution});
    // The larger picture comes first. If the plane kept its old size because the working size is
    // unchanged, the second call would still use 130 by 98 and read past the end of the smaller
    // picture.
    for (const Size size : {Size{130, 98}, {128, 96}}) {
        EXPECT_EQ(detector.Detect(photo::Picture(size.width, size.height)), ZEL_NOT_FOUND);
        EXPECT_EQ(detector.context().images.finestLuma().size(), size);
    }
}

TEST(DetectorInterface, SurvivesTheFailureOfEachAllocation) {
    FdParams params = VideoParams();
    params.mode &= ~kFdModeFullResolution;
    const photo::Picture picture(128, 96);
    // Lets the first request for memory fail, then the second, and so on. The loop has no bound of
    // its own: it ends with the first run that completes before its failure comes due.
    for (long request = 0;; ++request) {
        // Declared before the detector, which is thus destroyed first and can still give its
        // memory back.
        test::CountingAllocator allocator;
        allocator.FailAt(request);
        TestDetector detector(params, &allocator);
        const ZelStatus status = detector.get() ? detector.Detect(picture) : detector.createStatus;
        if (!allocator.hasFailed()) break;
        EXPECT_EQ(status, ZEL_NO_SYSTEM_RESOURCES);
        // A detector that exists must recover: the same picture is searched again and gives the
        // normal answer.
        EXPECT_TRUE(!detector.get() || detector.Detect(picture) == ZEL_NOT_FOUND);
    }
}

TEST(DetectorInterface, FitsIntoTheHeapThatItAsksFor) {
    const EtInterface* library = EtGetInterface();
    for (const Size size : {Size{1000, 750}, {4000, 480}, {64, 48}}) {
        std::vector<uint8_t> memory(EtHeapBytesFor(size));
        Allocator* heap = nullptr;
        // This has to stop the test on failure, because TestDetector falls back to its own
        // allocator when the heap is null and the checks below would then prove nothing about the
        // heap.
        ASSERT_EQ(library->ops->CreateHeap(library, memory.data(), memory.size(), &heap), ZEL_OK);
        const photo::Frame frame(size.width, size.height);
        // Each detector is destroyed before the next one is created, so the heap has to hold one
        // at a time, and the second run also shows that the memory came back.
        for (const uint32_t resolution : {0u, uint32_t{kFdModeFullResolution}}) {
            TestDetector detector({.mode = kFdModeVideo | resolution, .minFaceSize = 10}, heap);
            ASSERT_EQ(detector.createStatus, ZEL_OK);
            EXPECT_EQ(detector.Detect(ImageOf(frame)), ZEL_NOT_FOUND);
        }
    }
}

}  // namespace
}  // namespace zel::facedetect
