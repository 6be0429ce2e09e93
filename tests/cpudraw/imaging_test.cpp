/*
 * Compares the drawing primitives (crops, resizing, rotation, blurs, mask interpolation and tone
 * curves) with plain per-pixel formulas, then checks that the task pool and the band helpers visit
 * each row once. Tabulate evaluates a formula over a size and SamplesOf reads out a plane or
 * channel in the same order, so whole pictures compare as lists. Noise gives the same pixels again
 * for the same format and size, and tests of in-place changes rely on that for an untouched twin.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "common/face_geometry.h"
#include "cpudraw/imaging/bands.h"
#include "cpudraw/imaging/box_blur.h"
#include "cpudraw/imaging/mask_walk.h"
#include "cpudraw/imaging/masked_curves.h"
#include "cpudraw/imaging/resample.h"
#include "cpudraw/imaging/task_pool.h"
#include "cpudraw/imaging/views.h"
#include "cpudraw/test_images.h"
#include "support/counting_allocator.h"

namespace zel::cpudraw {
namespace {

using test::PaddedImage;
using test::SamplesOf;
using test::Tabulate;

class Imaging : public testing::Test {
protected:
    // Each test gets a fixture of its own, so a failure armed in one test can't reach the next.
    test::CountingAllocator allocator;
};

TEST_F(Imaging, ViewsAndCopiesShowTheirRectangle) {
    const PaddedImage frame = PaddedImage::Noise(ZEL_IMG_NV21, {32, 24});
    const YuvChannels channels = frame.channels();

    // The copy rounds the origin and the size down to even numbers, {3, 5, 9, 7} to {2, 4, 8, 6},
    // because a chroma sample is shared by 2 x 2 pixels. The view below is given the even
    // rectangle directly and refuses an odd one.
    const Result<OwnedImage> copy = CopyImageRoi(allocator, {3, 5, 9, 7}, frame.view());
    const Result<ZelImage> view = SetImageRoi(frame.view(), {2, 4, 8, 6});
    ASSERT_TRUE(copy.ok() && view.ok());
    for (const ZelImage& image : {copy->view(), *view}) {
        EXPECT_EQ(SamplesOf(ChannelsOf(image).y), SamplesOf(channels.y.Crop({2, 4, 8, 6})));
        EXPECT_EQ(SamplesOf(ChannelsOf(image).u), SamplesOf(channels.u.Crop({1, 2, 4, 3})));
    }
    // Extracting one channel keeps the odd rectangle as it is, and a kernel of 1 leaves the
    // samples unblurred.
    EXPECT_EQ(SamplesOf(ExtractChannelBlurred(allocator, frame.view(), {3, 5, 9, 7}, 1)->view()),
              SamplesOf(channels.y.Crop({3, 5, 9, 7})));

    EXPECT_EQ(SetImageRoi(frame.view(), {3, 4, 8, 6}).status(), ZEL_INVALID_ARG);
    EXPECT_EQ(SetImageRoi(PaddedImage(ZEL_IMG_I420, {8, 8}).view(), {0, 0, 2, 2}).status(), ZEL_FMT_NOT_SUPPORTED);
    // Columns 30 to 33 run past the width of 32.
    EXPECT_EQ(CopyImageRoi(allocator, {30, 0, 4, 4}, frame.view()).status(), ZEL_INVALID_ARG);
    // A width of 1 rounds down to 0, which leaves nothing to copy.
    EXPECT_EQ(CopyImageRoi(allocator, {0, 0, 1, 4}, frame.view()).status(), ZEL_INVALID_ARG);
}

TEST_F(Imaging, SubImageViewDecimatesOneComponentOfAnyLayout) {
    for (const ZelImageFormat format : test::kYuvLayouts) {
        const PaddedImage frame = PaddedImage::Noise(format, {32, 24});
        const PaddedImage result(ZEL_IMG_GRAY, {5, 4});
        ASSERT_EQ(SubImageView(frame.view(), YuvComponent::kV, {6, 4, 22, 16}, result.plane()), ZEL_OK);
        // The step is a whole number, 22 / 5 = 4, so the columns read are 6, 10, 14, 18 and 22 and
        // the rest of the region is passed over. Positions are in luma pixels and are shifted down
        // to the chroma grid last.
        EXPECT_EQ(SamplesOf(result.plane()), Tabulate({5, 4}, [&](int x, int y) {
                      return frame.channels().v.At((6 + 4 * x) >> ChromaShiftX(format),
                                                   (4 + 4 * y) >> ChromaShiftY(format));
                  }));
    }
}

TEST_F(Imaging, EyesMustTouchTheFaceUnlessTheyAreEmpty) {
    const auto face = [](Rect firstEye, Rect secondEye) {
        return CorrectionFace{1, {10, 10, 50, 50}, {firstEye, secondEye}};
    };
    // The face spans 10 to 60, so an eye that starts at 60 just touches it. The second eye has no
    // width, and its position far outside the frame is ignored.
    EXPECT_TRUE(IsRectInside(face({60, 20, 5, 5}, {500, 0, 0, 5}), {100, 60}));
    EXPECT_FALSE(IsRectInside(face({}, {61, 20, 5, 5}), {100, 60}));
    // This eye overlaps the face but ends at row 63, below the frame's 60 rows.
    EXPECT_FALSE(IsRectInside(face({20, 58, 5, 5}, {}), {100, 60}));
    EXPECT_FALSE(IsRectInside(face({}, {}), {100, 59}));
}

TEST_F(Imaging, BilinearResizeInterpolatesAndHonoursStrides) {
    const PaddedImage ramp = PaddedImage::Flat({2, 2}, 0);
    ramp.plane().At(1, 0) = 101;
    ramp.plane().At(1, 1) = 201;
    const PaddedImage enlarged(ZEL_IMG_GRAY, {4, 4});
    ASSERT_EQ(ResizeBilinear(ramp.view(), enlarged.view()), ZEL_OK);
    // Target column x reads source position x / 2, and positions past the last sample repeat it.
    // Halves round up: between 0 and 101 lies 50.5, which gives 51.
    EXPECT_EQ(SamplesOf(enlarged.plane()),
              (std::vector{0, 51, 101, 101, 0, 76, 151, 151, 0, 101, 201, 201, 0, 101, 201, 201}));

    const PaddedImage frame = PaddedImage::Noise(ZEL_IMG_NV12, {16, 8});
    for (const int factor : {1, 2}) {
        const PaddedImage resized(ZEL_IMG_NV12, {16 / factor, 8 / factor}, 0);
        ASSERT_EQ(ResizeBilinear(frame.view(), resized.view()), ZEL_OK);
        const Channel<uint8_t> v = resized.channels().v;
        // V shares its plane with U, so neighbouring samples lie two bytes apart. At half size the
        // positions fall exactly on samples, and nothing is averaged.
        EXPECT_EQ(SamplesOf(v),
                  Tabulate(v.size(), [&](int x, int y) { return frame.channels().v.At(factor * x, factor * y); }));
    }
    EXPECT_EQ(ResizeBilinear(frame.view(), ramp.view()), ZEL_INVALID_ARG);
}

TEST_F(Imaging, NearestResizeCentresOnlyTheLumaPlane) {
    for (const ZelImageFormat format : test::kYuvLayouts) {
        const PaddedImage frame = PaddedImage::Noise(format, {16, 8});
        const Result<OwnedImage> halved = ResizeNearest(allocator, frame.view(), {8, 4});
        ASSERT_TRUE(halved.ok());
        const YuvChannels from = frame.channels();
        const YuvChannels to = ChannelsOf(halved->view());
        // When halving, the luma of layouts with several planes is read at 2x + 1, while chroma,
        // and luma in packed layouts, is read at 2x.
        const int centre = PlaneCountOf(format) > 1;
        EXPECT_EQ(SamplesOf(to.y),
                  Tabulate(to.y.size(), [&](int x, int y) { return from.y.At(2 * x + centre, 2 * y + centre); }));
        EXPECT_EQ(SamplesOf(to.u), Tabulate(to.u.size(), [&](int x, int y) { return from.u.At(2 * x, 2 * y); }));
        EXPECT_EQ(ResizeNearest(allocator, frame.view(), {18, 8}).status(), ZEL_INVALID_ARG);
    }
}

TEST_F(Imaging, QuarterTurnIsAnticlockwise) {
    const PaddedImage source = PaddedImage::Noise(ZEL_IMG_GRAY, {7, 5});
    EXPECT_EQ(SamplesOf(RotatePlane(allocator, 0, source.plane())->view()), SamplesOf(source.plane()));
    // Row 0 of the result is column 6 of the source: the right edge turns to the top, and 7 x 5
    // becomes 5 x 7.
    EXPECT_EQ(SamplesOf(RotatePlane(allocator, 90, source.plane())->view()),
              Tabulate({5, 7}, [&](int x, int y) { return source.plane().At(6 - y, x); }));
}

TEST_F(Imaging, ClampedBlurRepeatsTheBorder) {
    const PaddedImage frame = PaddedImage::Noise(ZEL_IMG_NV12, {46, 26});
    // The source is the V half of an interleaved 23 x 13 chroma plane and the result goes to the U
    // half of another image, so both strides matter. A kernel of 31 is larger than the channel in
    // both directions.
    const Channel<uint8_t> source = frame.channels().v;
    for (const int kernel : {1, 3, 11, 31}) {
        const PaddedImage blurred(ZEL_IMG_NV12, {46, 26});
        ASSERT_EQ(BoxBlurStrided(allocator, source, kernel, blurred.channels().u), ZEL_OK);
        EXPECT_EQ(SamplesOf(blurred.channels().u),
                  Tabulate(source.size(),
                           [&](int x, int y) {
                               uint32_t sum = 0;
                               for (int row = y - kernel / 2; row <= y + kernel / 2; ++row) {
                                   for (int column = x - kernel / 2; column <= x + kernel / 2; ++column) {
                                       sum += source.At(std::clamp(column, 0, 22), std::clamp(row, 0, 12));
                                   }
                               }
                               // The division is a multiplication by a reciprocal in 1/2^23, and
                               // adding 2^22 rounds to nearest. The sum of an all-white window
                               // times its reciprocal is at most 255 * 2^23, so 32 unsigned bits
                               // suffice.
                               return (sum * ((1 << 23) / (kernel * kernel)) + (1 << 22)) >> 23;
                           }))
            << kernel;
    }

    const PaddedImage inPlace = PaddedImage::Noise(ZEL_IMG_GRAY, {9, 20});
    const PaddedImage apart(ZEL_IMG_GRAY, {9, 20});
    ASSERT_EQ(BoxBlurGray(allocator, inPlace.plane(), 5, apart.plane()), ZEL_OK);
    // The in-place call must average the original samples, not rows it has already overwritten.
    ASSERT_EQ(BoxBlurGray(allocator, inPlace.plane(), 5, inPlace.plane()), ZEL_OK);
    EXPECT_EQ(inPlace, apart);
    // A negative kernel, an even one, and one as wide as the image's 9 columns are all refused.
    for (const int kernel : {-1, 8, 9})
        EXPECT_EQ(BoxBlurGray(allocator, apart.plane(), kernel, apart.plane()), ZEL_INVALID_ARG);
}

// Repeats the integer arithmetic of the clipped blur, so that results can be compared for
// equality. side must be odd for the window to be centred.
int ClippedMean(Plane<const uint8_t> image, Point centre, int side) {
    const Rect window = Intersection(Rect::At(centre, {1, 1}).GrownBy(side / 2, side / 2), image.bounds());
    int64_t sum = 0;
    for (const int value : SamplesOf(image.Crop(window))) sum += value;
    // Windows cut at the left or right are divided exactly, with the fraction dropped. Full-width
    // windows use a reciprocal in 1/2^20, truncated if rows are missing and rounded if not. For a
    // full white 3 x 3 window it is 116508, and 2295 * 116508 >> 20 gives 254 instead of 255.
    if (window.width < side) return sum / window.area();
    return sum * (window.height < side ? (1 << 20) / window.area() : ((1 << 21) / window.area() + 1) / 2) >> 20;
}

TEST_F(Imaging, ClippedBlurAveragesWhatLiesInTheImage) {
    const PaddedImage source = PaddedImage::Noise(ZEL_IMG_GRAY, {31, 19});
    for (const Rect& rect : {Rect{0, 0, 31, 19}, Rect{9, 7, 10, 5}, Rect{28, 1, 3, 18}}) {
        for (const int kernel : {2, 4, 7, 25, 41}) {
            const PaddedImage blurred = PaddedImage::Noise(ZEL_IMG_GRAY, {31, 19});
            ASSERT_EQ(BlurGrayRoi(allocator, blurred.plane(), rect, kernel), ZEL_OK);
            EXPECT_EQ(SamplesOf(blurred.plane()),
                      Tabulate({31, 19},
                               [&](int x, int y) -> int {
                                   // An even kernel counts as the next odd one, so 2 averages 3 x
                                   // 3 pixels. Pixels outside the rectangle keep their values but
                                   // still contribute to averages within it, and these use the
                                   // image from before the blur.
                                   return rect.Contains(Point{x, y}) ? ClippedMean(source.plane(), {x, y}, kernel | 1)
                                                                     : source.plane().At(x, y);
                               }))
                << kernel;
        }
    }
    EXPECT_EQ(BlurGrayRoi(allocator, source.plane(), {1, 0, 31, 19}, 3), ZEL_INVALID_ARG);
}

TEST_F(Imaging, ClippedBlurKeepsWhiteFromTurningBlack) {
    for (int kernel = 3; kernel < 200; kernel += 2) {
        const PaddedImage white = PaddedImage::Flat({201, 201}, 255);
        ASSERT_EQ(BlurGrayRoi(allocator, white.plane(), {100, 100, 1, 1}, kernel), ZEL_OK);
        // Rounding the reciprocal can push the mean past a byte. For a kernel of 195 it is 28 for
        // 38025 pixels, which makes 258 out of 255, and that would wrap to 2. The loss in the
        // other direction has to stay within 9 levels.
        EXPECT_GT(white.plane().At(100, 100), 245) << kernel;
    }
}

std::vector<int> WeightsOf(const MaskWalk& walk) {
    std::vector<int> weights;
    // The runs are appended as they arrive, so the walk must deliver them left to right and top to
    // bottom to match a table.
    walk.ForEachRun(
        [&](Point, std::span<const uint8_t> run) { weights.insert(weights.end(), run.begin(), run.end()); });
    return weights;
}

TEST_F(Imaging, MaskWalkInterpolatesInsideItsRegion) {
    const PaddedImage image = PaddedImage::Noise(ZEL_IMG_GRAY, {140, 4});
    const Plane<uint8_t> mask = image.plane();
    for (int shift = 0; shift <= 4; ++shift) {
        const int side = 1 << shift;
        const Rect region{side, side, 138 * side, 3 * side};
        EXPECT_EQ(WeightsOf({mask, shift, region}),
                  Tabulate(region.size(),
                           [&](int x, int y) {
                               // Neighbours stop at the region's last cells, column 138 and row 3,
                               // although the mask has a column 139. The last row of cells
                               // therefore repeats the blend of rows 2 and 3.
                               const int left = 1 + x / side, right = std::min(left + 1, 138),
                                         top = std::min(1 + y / side, 2);
                               const auto across = [&](int row) {
                                   return mask.At(left, row) * (side - x % side) + mask.At(right, row) * (x % side);
                               };
                               // Cells are side pixels wide: for a side of 4, x = 5 lies in cell 2
                               // and weighs it 3 to 1 against cell 3. The weights of both
                               // directions multiply to side * side, which the shift by 2 * shift
                               // divides out.
                               return (across(top) * (side - y % side) + across(top + 1) * (y % side)) >> (2 * shift);
                           }))
            << shift;
    }
    // One cell on the mask's last row: what lies below it is not read.
    EXPECT_EQ(WeightsOf({mask.Crop({0, 0, 1, 1}), 1, {0, 0, 2, 2}}), std::vector<int>(4, mask.At(0, 0)));
}

TEST_F(Imaging, MaskedCurvesMoveEachComponentOfAnyLayout) {
    YuvCurves curves;
    for (int i = 0; i < 256; ++i) {
        curves.y[i] = ClampToByte(i + 40);
        curves.u[i] = ClampToByte(i - 30);
        curves.v[i] = 200;
    }
    for (const ZelImageFormat format : test::kYuvLayouts) {
        for (const int reduction : {1, 4}) {
            const PaddedImage before = PaddedImage::Noise(format, {64, 48});
            const PaddedImage after = PaddedImage::Noise(format, {64, 48});
            const PaddedImage mask = PaddedImage::Flat({64 / reduction, 48 / reduction}, 250);
            ASSERT_EQ(ApplyCurvesMasked(after.view(), {13, 10, 29, 20}, curves, mask.plane()), ZEL_OK);

            // Packed layouts round the left edge and the width down to even numbers. The others
            // round all four edges down to multiples of 8: 13, 10, 42 and 30 become 8, 8, 40 and
            // 24.
            const Rect region = PlaneCountOf(format) == 1 ? Rect{12, 10, 28, 20} : Rect{8, 8, 32, 16};
            const auto expect = [&](Channel<uint8_t> YuvChannels::*component, const Curve& curve) {
                const Channel<uint8_t> source = before.channels().*component;
                EXPECT_EQ(SamplesOf(after.channels().*component),
                          Tabulate(source.size(),
                                   [&](int x, int y) {
                                       // Finds the luma pixel that belongs to a sample of a
                                       // subsampled component.
                                       const Point pixel{x * 64 / source.width, y * 48 / source.height};
                                       // Brighter pixels get more of the curve: luma 100 gives 150
                                       // * 250 >> 8 = 146. The weight comes from the luma before
                                       // correction, for chroma as well, so chroma can't take its
                                       // weight from luma that has already been toned.
                                       const int weight =
                                           std::min(before.channels().y.At(pixel.x, pixel.y) + 50, 255) * 250 >> 8;
                                       const int value = source.At(x, y);
                                       return value +
                                              (region.Contains(pixel) ? weight * (curve[value] - value) >> 8 : 0);
                                   }))
                    << std::hex << format;
            };
            expect(&YuvChannels::y, curves.y);
            expect(&YuvChannels::u, curves.u);
            expect(&YuvChannels::v, curves.v);
        }
    }

    // Of a frame whose sides are not multiples of 8, the strips beyond the mask's last cells are toned as well.
    for (const ZelImageFormat format : {ZEL_IMG_NV12, ZEL_IMG_NV21}) {
        const PaddedImage frame = PaddedImage::Painted(format, {68, 52}, [](int, int) { return Yuv{100, 100, 100}; });
        const PaddedImage eighths = PaddedImage::Flat({8, 6}, 128);
        const Rect whole{0, 0, 68, 52};
        // These two weigh by the mask alone. With 128, luma moves by 128 * 40 >> 8 = 20 to 120, U
        // by -15 to 85 and V by 50 to 150.
        ASSERT_EQ(ApplyLumaCurveMasked(frame.view(), whole, curves.y, eighths.plane()), ZEL_OK);
        ASSERT_EQ(ApplyCurvesMaskedPacked(frame.view(), whole, curves.u, curves.v, eighths.plane()), ZEL_OK);
        EXPECT_EQ(SamplesOf(frame.channels().y), std::vector<int>(68 * 52, 120));
        EXPECT_EQ(SamplesOf(frame.channels().u), std::vector<int>(34 * 26, 85));
        EXPECT_EQ(SamplesOf(frame.channels().v), std::vector<int>(34 * 26, 150));
    }

    const PaddedImage frame(ZEL_IMG_NV12, {64, 48});
    const PaddedImage mask = PaddedImage::Flat({16, 12}, 255);
    // Rounded down to multiples of 8, the edges 13 and 15 both become 8, so the region is empty.
    EXPECT_EQ(ApplyCurvesMasked(frame.view(), {13, 10, 2, 2}, curves, mask.plane()), ZEL_INVALID_ARG);
    EXPECT_EQ(ApplyCurvesMasked(mask.view(), {0, 0, 8, 8}, curves, mask.plane()), ZEL_NOT_SUPPORTED);
    // The 8 x 6 mask above is accepted, but one of 16 x 12 cells for a 64 x 48 frame is not.
    EXPECT_EQ(ApplyCurvesMaskedPacked(frame.view(), {0, 0, 64, 48}, curves.u, curves.v, mask.plane()), ZEL_INVALID_ARG);
}

TEST_F(Imaging, PoolRunsEveryJobOnceAndDropsThoseNeverRun) {
    EXPECT_EQ(TaskPool::Create(allocator, 1).status(), ZEL_INVALID_ARG);
    Result<Owned<TaskPool>> created = TaskPool::Create(allocator, 3);
    ASSERT_TRUE(created.ok());
    TaskPool& pool = **created;
    // Waiting on a pool without jobs returns at once.
    pool.RunAndWait();

    std::vector<int> visits(1080);
    const auto visit = [&](int first, int end) {
        // Each row belongs to one band, so the workers can count in plain integers without a lock.
        for (int row = first; row < end; ++row) ++visits[row];
    };
    // A submission that fails halfway must not run the bands already queued: otherwise their rows
    // would be counted twice after the successful call that follows.
    allocator.FailAt(5);
    EXPECT_EQ(pool.RunBands(1080, 100, visit), ZEL_NO_SYSTEM_RESOURCES);
    EXPECT_EQ(pool.RunBands(1080, 100, visit), ZEL_OK);
    // This job is never started and goes away with the pool. Had it run, row 0 would show 2
    // visits.
    EXPECT_EQ(pool.Submit([&] { visit(0, 1); }), ZEL_OK);
    created->reset();
    EXPECT_EQ(visits, std::vector<int>(1080, 1));
}

TEST_F(Imaging, BandsCoverEveryRowOnceAndReportAFailure) {
    for (const int32_t rows : {0, 1, 6, 7, 1000}) {
        std::vector<int> visits(rows);
        const ZelStatus status = TryEachBand(rows, 6, [&](int32_t firstRow, int32_t endRow) {
            for (int32_t y = firstRow; y < endRow; ++y) ++visits[y];
            // 600 is a multiple of 6, so among 1000 rows a band has to start there. Its failure
            // becomes the result, but the remaining bands still run, as the visits show.
            return firstRow == 600 ? ZEL_NO_SYSTEM_RESOURCES : ZEL_OK;
        });
        EXPECT_EQ(status, rows > 600 ? ZEL_NO_SYSTEM_RESOURCES : ZEL_OK);
        EXPECT_EQ(visits, std::vector(rows, 1));
    }
}

TEST_F(Imaging, WorkersAllRunOrNoneDoes) {
    std::atomic<int> ran = 0;
    const auto work = [&](int index) {
        // Each worker adds a bit of its own, so the sum is 15 if the four workers of the second
        // call ran once each. A worker started by the first, failed call would push it higher.
        ran += 1 << index;
        return index == 2 ? ZEL_NOT_FOUND : ZEL_OK;
    };
    allocator.FailAt(3);
    EXPECT_EQ(RunOnDrawWorkers<4>(allocator, work), ZEL_NO_SYSTEM_RESOURCES);
    // The error of worker 2 becomes the result without keeping the other three from finishing.
    EXPECT_EQ(RunOnDrawWorkers<4>(allocator, work), ZEL_NOT_FOUND);
    EXPECT_EQ(ran, 0b1111);
}

}  // namespace
}  // namespace zel::cpudraw
