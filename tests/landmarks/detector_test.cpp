// The library's border: creation, checks, the pool of faces, failures and the heap.
#include <cstring>
#include <random>

#include "test_faces.h"

namespace zel::test {
namespace {

const Portrait kPortrait = {.size = {240, 240}, .scale = 1};

TEST(Detector, ChecksItsConfiguration) {
    // Shared by the calls below, and `detector` must still be null after all three refusals.
    CountingAllocator allocator;
    FfdDetector* detector = nullptr;
    const auto create = [&](Allocator* from, FfdConfig config) {
        return FfdGetInterface()->CreateFeatureDetector(from, &config, &detector);
    };
    EXPECT_EQ(create(&allocator, {.size = 16}), ZEL_BAD_STRUCT_SIZE);
    EXPECT_EQ(create(nullptr, {}), ZEL_FAIL);
    EXPECT_EQ(create(&allocator, {.flags = kFfdReduced}), ZEL_INVALID_ARG);
    EXPECT_EQ(detector, nullptr);
    EXPECT_EQ(FfdGetInterface()->GetLibraryInfo()->formats[0], ZEL_IMG_GRAY);

    // Sizes from 1 to 100 are taken as asked, while 0 and 101 fall back to 30. Nothing is
    // processed in between, so queueing until the first refusal fills the pool, and the face count
    // then gives its true size.
    for (const auto& [asked, given] : {std::pair{0u, 30u}, {1, 1}, {100, 100}, {101, 30}}) {
        TestDetector pooled({.poolSize = asked});
        while (pooled.Queue(InputFor(kPortrait)) == ZEL_OK) continue;
        EXPECT_EQ(pooled.Queue(InputFor(kPortrait)), ZEL_NO_SYSTEM_RESOURCES);
        EXPECT_EQ(pooled->GetFaceCount(pooled.get()), given);
    }
}

TEST(Detector, ChecksFaces) {
    const Rect rect = {100, 100, 10, 10};
    // Eyes can make up for a rect without height, but not together with this yaw. The accepted
    // eyes reach from x 95 to 114 around a rect that covers 100 to 109; an eye at 115 is refused,
    // and so are two eyes at one point. With x at INT32_MAX, the right edge would not fit in 32
    // bits.
    const std::pair<FfdFaceInput, ZelStatus> cases[] = {
        {{.rect = rect}, ZEL_OK},
        {{.size = 56, .rect = rect}, ZEL_BAD_STRUCT_SIZE},
        {{.rect = {100, 100, 10, 0}}, ZEL_INVALID_ARG},
        {{.rect = {100, 100, 10, 0}, .eye1 = {95, 100}, .eye2 = {114, 104}}, ZEL_OK},
        {{.rect = {100, 100, 10, 0}, .eye1 = {95, 100}, .eye2 = {114, 104}, .yaw = 28}, ZEL_INVALID_ARG},
        {{.rect = rect, .eye1 = {95, 100}, .eye2 = {115, 104}}, ZEL_INVALID_ARG},
        {{.rect = rect, .eye1 = {101, 101}, .eye2 = {101, 101}}, ZEL_INVALID_ARG},
        {{.rect = rect, .roll = -180}, ZEL_INVALID_ARG},
        {{.rect = rect, .pitch = 91}, ZEL_INVALID_ARG},
        {{.rect = {INT32_MAX, 0, 10, 10}}, ZEL_INVALID_ARG},
    };
    TestDetector detector(kStillConfig);
    // `each` refers into the array, so the pointer difference is the index of the failing case.
    for (const auto& each : cases) EXPECT_EQ(detector.Queue(each.first), each.second) << &each - cases;
    // Two of the cases are accepted; refused faces take no place in the queue.
    EXPECT_EQ(detector->GetFaceCount(detector.get()), 2u);
}

TEST(Detector, ChecksImages) {
    TestDetector detector(kStillConfig);
    const photo::Frame frame = GreyFrameOf(kPortrait);
    // Every call spoils a fresh descriptor, so the faults do not add up.
    const auto process = [&](auto change) {
        ZelImage image = frame.image();
        change(image);
        return detector.Process(image);
    };
    EXPECT_EQ(process([](ZelImage& image) { image.width = 0; }), ZEL_OK) << "nothing is queued";
    // From here on the image is really checked, since without a queued face even a width of 0
    // passes. The one face serves all four refusals: if a refused image dropped it, the next call
    // would return ZEL_OK.
    ASSERT_EQ(detector.Queue(InputFor(kPortrait)), ZEL_OK);
    EXPECT_EQ(process([](ZelImage& image) { image.format = ZEL_IMG_YUYV; }), ZEL_FMT_NOT_SUPPORTED);
    EXPECT_EQ(process([](ZelImage& image) { image.height = 5001; }), ZEL_BAD_IMAGE_SIZE);
    EXPECT_EQ(process([](ZelImage& image) { image.planes[0].stride = image.width - 1; }), ZEL_BAD_IMAGE_SIZE);
    EXPECT_EQ(process([](ZelImage& image) { image.planes[0].data = nullptr; }), ZEL_INVALID_ARG);
}

TEST(Detector, TakesAnyStrideAndAddress) {
    const photo::Frame packed = GreyFrameOf(kPortrait);
    const int width = packed.width(), height = packed.height(), stride = width + 3;
    std::vector<uint8_t> bytes(1 + stride * height);
    // Rows are stored bottom up from an odd offset, 243 bytes apart for a width of 240. Row 0
    // starts at index 58078 and row 239 at index 1, so the negative stride walks back through the
    // buffer without leaving it.
    uint8_t* const topRow = &bytes[1 + stride * (height - 1)];
    for (int y = 0; y < height; ++y) std::memcpy(topRow - y * stride, &packed.bytes()[y * width], width);

    TestDetector detector(kStillConfig);
    const Fitted expected = detector.Fit(kPortrait);
    ASSERT_EQ(detector.Queue(InputFor(kPortrait)), ZEL_OK);
    ASSERT_EQ(detector.Process({ZEL_IMG_GRAY, width, height, {{-stride, topRow}}}), ZEL_OK);
    // The layout must not influence the fit at all, so the points are compared exactly.
    EXPECT_EQ(detector.Face(0).Positions(), expected.Positions());
}

TEST(Detector, ListsTheFacesOfOneFrame) {
    TestDetector detector(kVideoConfig);
    for (const int32_t id : {7, 3, 9}) ASSERT_EQ(detector.Queue(InputFor(kPortrait, id)), ZEL_OK);
    ASSERT_EQ(detector.Process(GreyFrameOf(kPortrait).image()), ZEL_OK);
    // Indexes follow the order of queueing: ids 7, 3 and 9 sit at 0, 1 and 2. An unknown id gives
    // -1, and index 3 lies past the end.
    EXPECT_EQ(detector->FindFace(detector.get(), 3), 1);
    EXPECT_EQ(detector->FindFace(detector.get(), 4), -1);
    EXPECT_EQ(detector->GetFace(detector.get(), 2)->id, 9);
    EXPECT_EQ(detector->GetFace(detector.get(), 3), nullptr);
    EXPECT_EQ(detector.Face(3).status, kFfdNoSuchFace);

    // The first face queued after Process starts a new list, so the count is 1 and not 4.
    ASSERT_EQ(detector.Queue(InputFor(kPortrait, 9)), ZEL_OK);
    EXPECT_EQ(detector->GetFaceCount(detector.get()), 1u);
    detector->FlushFaces(detector.get());
    EXPECT_EQ(detector->GetFaceCount(detector.get()), 0u);
}

// On a blank picture, a face with a history keeps its points and one without is fitted to nothing.
TEST(Detector, KeepsHistoriesByIdUntilTheyAreGivenUp) {
    const photo::Frame blank(photo::Picture(240, 240), ZEL_IMG_GRAY);
    TestDetector detector({.flags = kFfdTrack, .smoothingPercent = 50, .poolSize = 2});
    const std::vector<Point> fitted = detector.Fit(kPortrait, 1).Positions();
    // Asking is itself a fit and counts as use of the record, so the order of the checks below
    // matters.
    const auto remembers = [&](int32_t id) {
        return detector.Fit(InputFor(kPortrait, id), blank).Positions() == fitted;
    };

    detector.Fit(kPortrait, 2);
    // Besides checking face 1, this makes face 2 the one idle longest. Without it, face 3 would
    // take the record of face 1 from the pool of two, and the later check of face 1 would fail.
    EXPECT_TRUE(remembers(1));
    EXPECT_FALSE(remembers(3)) << "it takes the record of face 2, which has been idle longest";
    EXPECT_TRUE(remembers(1));
    detector->ReleaseWorkBuffers(detector.get());
    EXPECT_FALSE(remembers(1));
}

TEST(Detector, AFaceThatFailsLosesItsPointsAndSparesTheOthers) {
    TestDetector detector(kStillConfig);
    for (int id = 0; id < 30; ++id) detector.Fit(kPortrait, id);  // Every record has had points.
    // Queue knows nothing of the picture and accepts this rect, which lies far outside the 240 by
    // 240 frame, so the failure comes up only in Process.
    ASSERT_EQ(detector.Queue({.rect = {2000, 2000, 100, 100}}), ZEL_OK);
    ASSERT_EQ(detector.Queue(InputFor(kPortrait)), ZEL_OK);
    // The call returns the failure of face 0 although face 1 is fitted, so a caller has to look at
    // the status of each face. The failed face shows default points instead of those left in its
    // record by an earlier fit.
    EXPECT_EQ(detector.Process(GreyFrameOf(kPortrait).image()), ZEL_INVALID_ARG);
    EXPECT_EQ(detector.Face(0).status, ZEL_INVALID_ARG);
    EXPECT_EQ(detector.Face(0).Positions(), std::vector<Point>(kFfdPointCount));
    EXPECT_LT(detector.Face(1).Error(kPortrait), 6);
}

// A tracked face holds the points of its last frame; a refused image must not pass them off as its own.
TEST(Detector, AFaceOfARefusedImageHasNoPoints) {
    TestDetector detector(kVideoConfig);
    const photo::Frame frame = GreyFrameOf(kPortrait);
    const Fitted fitted = detector.Fit(kPortrait);
    ASSERT_LT(fitted.Error(kPortrait), 6);
    // The unary plus turns each lambda into a plain function pointer. Without it, the two would
    // have different types and could not share one list.
    for (const auto refuse : {+[](ZelImage& image) { image.format = ZEL_IMG_YUYV; },
                              +[](ZelImage& image) { image.planes[0].data = nullptr; }}) {
        ZelImage image = frame.image();
        refuse(image);
        ASSERT_EQ(detector.Queue(InputFor(kPortrait)), ZEL_OK);
        const ZelStatus status = detector.Process(image);
        EXPECT_LT(status, ZEL_OK);
        EXPECT_EQ(detector.Face(0).status, status);
        EXPECT_EQ(detector.Face(0).Positions(), std::vector<Point>(kFfdPointCount));
        // No new Queue call is needed: the refused image left the face waiting. The exact match
        // with the earlier points shows that the refusal did not disturb the face's history
        // either.
        ASSERT_EQ(detector.Process(frame.image()), ZEL_OK) << "the face is still queued";
        EXPECT_EQ(detector.Face(0).Positions(), fitted.Positions());
    }
}

TEST(Detector, DetectsOneFaceInOneCall) {
    TestDetector detector(kStillConfig);
    const photo::Frame frame = GreyFrameOf(kPortrait);
    const ZelImage image = frame.image();
    FfdFaceInput face = InputFor(kPortrait);
    const FfdPoint* points = nullptr;
    // Yaw starts at a value that fails the check below, so a call that never wrote it would be
    // noticed.
    int32_t count = 0, yaw = 99;
    // Captures by reference, so the change to `face` further down reaches the second call.
    const auto detect = [&] {
        return detector->DetectFace(detector.get(), &face, &image, &points, &count, nullptr, &yaw, nullptr);
    };
    ASSERT_EQ(detect(), ZEL_OK);
    EXPECT_LT((Fitted{.points = {points, points + count}}.Error(kPortrait)), 6);
    EXPECT_LT(std::abs(yaw), 15);

    face.rect.height = image.height;
    EXPECT_EQ(detect(), ZEL_INVALID_ARG);
    // `points` still held the result of the first call, so the refused call must have cleared it.
    EXPECT_EQ(points, nullptr);
}

// The reduced set cannot measure a profile, so a caller's yaw of 90 stands.
TEST(Detector, TheReducedSetKeepsAGivenProfile) {
    TestDetector detector({.flags = kFfdTrack | kFfdReduced});
    const photo::Frame frame = GreyFrameOf(kPortrait);
    const ZelImage image = frame.image();
    for (const int32_t yaw : {90, -90, 30}) {
        FfdFaceInput face = InputFor(kPortrait);
        face.yaw = yaw;
        face.pitch = 7;
        const FfdPoint* points = nullptr;
        int32_t count = 0, givenYaw = 0, givenPitch = 0;
        ASSERT_EQ(detector->DetectFace(detector.get(), &face, &image, &points, &count, nullptr, &givenYaw, &givenPitch),
                  ZEL_OK);
        EXPECT_EQ(count, kFfdReducedPointCount);
        // Compares two truths: at 90 and -90 both angles must come back as given, while at 30 at
        // least one must differ, because there they are measured.
        EXPECT_EQ(givenYaw == yaw && givenPitch == 7, std::abs(yaw) == 90) << yaw;
    }
}

TEST(Detector, ReportsEveryLackOfMemory) {
    const Portrait portrait = {.scale = 3.2};
    const photo::Frame frame = GreyFrameOf(portrait);
    const ZelImage image = frame.image();
    const FfdFaceInput face = InputFor(portrait);
    const FfdConfig config = {.poolSize = 2};
    for (long request = 0;; ++request) {
        // Each round has its own allocator, so requests are counted from 0 again. It is declared
        // before the detector's owner, so the detector is released while its allocator still
        // exists.
        CountingAllocator allocator;
        allocator.FailAt(request);
        FfdDetector* created = nullptr;
        ZelStatus status = FfdGetInterface()->CreateFeatureDetector(&allocator, &config, &created);
        const Component<FfdDetector> detector(created);
        if (status == ZEL_OK) status = created->ops->QueueFace(created, &face);
        if (status == ZEL_OK) status = created->ops->Process(created, &image);
        // Any failed request, in creation, queueing or processing, must come out as this one
        // status and may not be swallowed. The loop ends with the first round that gets through
        // without reaching the chosen request.
        ASSERT_EQ(status, allocator.hasFailed() ? ZEL_NO_SYSTEM_RESOURCES : ZEL_OK) << request;
        if (!allocator.hasFailed()) break;
    }
}

TEST(Detector, SurvivesWildFacesOnNoise) {
    std::mt19937 random(1);
    // Both ends are included: between(0, 15) takes a remainder of 16.
    const auto between = [&](int least, int most) { return least + static_cast<int>(random() % (most - least + 1)); };
    // Draws the upper limit first, as a power of two from 1 to 32768, so small and huge extents
    // both come up often.
    const auto extent = [&] { return between(1, 1 << between(0, 15)); };
    for (const uint32_t flags : {0u, 0u + kFfdTrack, 0u + kFfdTrack + kFfdReduced}) {
        TestDetector detector({.flags = flags, .smoothingPercent = 100, .poolSize = 1});
        for (int trial = 0; trial < 300; ++trial) {
            photo::Frame frame(between(1, 300), between(1, 300), ZEL_IMG_GRAY);
            // Every third frame is black, which gives the fit no contrast to work with; the others
            // are noise.
            for (uint8_t& pixel : frame.bytes()) pixel = trial % 3 == 0 ? 0 : random();
            // The rect can start far to the left of or above the frame and can be many times its
            // size.
            const Rect rect = {150 - extent(), 150 - extent(), extent(), extent()};
            const auto inside = [&] {
                return rect.origin() + Point{between(0, rect.width - 1), between(0, rect.height - 1)};
            };
            // Five trials in a row share an id, so a tracking detector also meets its own history
            // on an unrelated frame. With a pool of one, the next id must take over that record.
            // Every fourth trial has its first eye at the origin.
            const FfdFaceInput face = {.rect = rect,
                                       .roll = between(-179, 180),
                                       .eye1 = trial % 4 == 0 ? Point{} : inside(),
                                       .eye2 = inside(),
                                       .id = trial / 5,
                                       .mouth = {extent(), extent() / 2},
                                       .yaw = between(-100, 100),
                                       .pitch = between(-89, 90)};
            // The ranges reach past what Queue accepts, so refused faces are skipped and the
            // checks below apply to those that get through.
            if (detector.Queue(face) != ZEL_OK) continue;
            const ZelStatus status = detector.Process(frame.image());
            ASSERT_TRUE(status == ZEL_OK || status == ZEL_INVALID_ARG) << status;
            for (const FfdPoint& point : detector.Face(0).points)
                ASSERT_TRUE(point.confidence >= 0 && point.confidence <= 1000);
        }
    }
}

TEST(Heap, ServesADetectorAndGetsAllOfItBack) {
    std::vector<std::byte> memory(1 << 20);
    Allocator* heap = nullptr;
    // One byte less than 131072, the size that the next test uses with success.
    EXPECT_EQ(FfdGetInterface()->CreateHeap(memory.data(), 131071, &heap), ZEL_INVALID_ARG);
    // Starts one byte into the buffer, so the heap has to cope with an odd address.
    ASSERT_EQ(FfdGetInterface()->CreateHeap(memory.data() + 1, memory.size() - 1, &heap), ZEL_OK);
    // Both detectors are temporaries and are gone by the end of this statement, so their blocks
    // are back in the heap before the next request.
    EXPECT_EQ(TestDetector(kStillConfig, heap).Fit(kPortrait).Positions(),
              TestDetector(kStillConfig).Fit(kPortrait).Positions());

    // Succeeds only if all that the detector freed has merged into one block again. The 256 bytes
    // leave room for the heap's own records.
    void* const all = heap->Alloc(memory.size() - 256);
    EXPECT_NE(all, nullptr);
    heap->Free(all);
    heap->Release();
    EXPECT_EQ(heap->Alloc(1), nullptr);
}

TEST(Heap, CutsSmallBlocksAndMergesFreedNeighbours) {
    std::vector<std::byte> memory(1 << 17);
    Allocator* heap = nullptr;
    ASSERT_EQ(FfdGetInterface()->CreateHeap(memory.data(), memory.size(), &heap), ZEL_OK);
    constexpr ptrdiff_t kHeader = 8, kLeast = 8;
    std::array<std::byte*, 3> smallest;
    // Sizes 1, 5 and 8 land at indexes 0, 1 and 2. Each is rounded up to 8 bytes and has a header
    // of 8, so the blocks start 16 bytes apart.
    for (const size_t bytes : {1, 5, 8}) smallest[bytes / 4] = static_cast<std::byte*>(heap->Alloc(bytes));
    EXPECT_EQ(smallest[1] - smallest[0], kHeader + kLeast);
    EXPECT_EQ(smallest[2] - smallest[1], kHeader + kLeast);

    std::array<void*, 3> neighbours;
    for (void*& block : neighbours) block = heap->Alloc(32);
    // Large requests use up most of the heap quickly, then the smallest ones take the remains,
    // until Alloc returns null.
    for (const size_t bytes : {1024, 8}) {
        while (heap->Alloc(bytes)) continue;  // Only the freed blocks will be left.
    }
    // The middle block is freed last, so it has to merge with the free neighbour on either side.
    for (const int i : {0, 2, 1}) heap->Free(neighbours[i]);
    // The merged block also gains the two inner headers: 3 * 32 + 2 * 8 = 112 bytes, starting
    // where the first block did. This takes all of it, so not even one byte can be had afterwards.
    EXPECT_EQ(heap->Alloc(3 * 32 + 2 * kHeader), neighbours[0]);
    EXPECT_EQ(heap->Alloc(1), nullptr);
}

}  // namespace
}  // namespace zel::test
