/*
 * Blurs 8-bit samples with square mean filters. The clamped functions read one image and write
 * another, so bands of rows can run side by side, each with a WindowSums of its own. The clipped
 * ones end in BlurGrayRoi, which works in place on the calling thread: ClippedWindow saves rows
 * before they are overwritten, so the rows must be taken from the top down, with MoveTo before
 * WriteMeans.
 */
#include "cpudraw/imaging/box_blur.h"

#include <algorithm>

#include "common/fixed_point.h"
#include "common/image.h"
#include "cpudraw/imaging/bands.h"
#include "cpudraw/imaging/constant_step.h"
#include "cpudraw/imaging/window_sums.h"

namespace zel::cpudraw {
namespace {

// The precision of the reciprocal of the window's area.
constexpr int kClampedBits = 23;
constexpr int kClippedBits = 20;

// Beyond this side the reciprocal is 0.
constexpr int32_t kLargestClampedKernel = 2895;

// A remainder takes the sign of the dividend, so zero and negative kernels fail the first test
// too. The limit follows from kClampedBits: 2895 squared is 8381025, just within 2^23 = 8388608,
// and 2897 squared is beyond it.
bool IsClampedKernel(int32_t kernel) {
    return kernel % 2 == 1 && kernel <= kLargestClampedKernel;
}

// The sums of a window that is cut by the image's border, over an image that is overwritten from the top.
class ClippedWindow {
public:
    // The ring needs no more rows than the window can hold at once. The sums start at zero because
    // the window starts empty; the extra element is for the total after the last column.
    static Result<ClippedWindow> Create(Allocator& allocator, Plane<const uint8_t> image, int32_t reach) {
        ClippedWindow window;
        window.image_ = image;
        window.reach_ = reach;
        ZEL_TRY_ASSIGN(window.originals_,
                       OwnedPlane<uint8_t>::Create(allocator, {image.width, std::min(2 * reach + 1, image.height)}));
        ZEL_TRY_ASSIGN(window.sums_, Buffer<uint32_t>::CreateZeroed(allocator, 2 * image.width + 1));
        return window;
    }

    // Centres the window on a row below the last one. The rows from there down must still be as they were.
    void MoveTo(int32_t y) {
        uint32_t* columns = sums_.data();
        const int32_t width = image_.width;
        // Leaving rows go first, as an entering row can take the slot of one of them: with a reach
        // of 1 the ring has 3 rows, and row 3 lands where row 0 was.
        for (; top_ < y - reach_; ++top_) {
            const uint8_t* leaving = Original(top_);
            for (int32_t x = 0; x < width; ++x) columns[x] -= leaving[x];
        }
        for (; bottom_ < std::min(y + reach_ + 1, image_.height); ++bottom_) {
            const uint8_t* entering = image_.Row(bottom_);
            // Saved now, because WriteMeans will overwrite this row in the image while windows
            // further down still need it.
            std::copy_n(entering, width, Original(bottom_));
            for (int32_t x = 0; x < width; ++x) columns[x] += entering[x];
        }
        RunningTotals(sums_.span().first(width), sums_.span().subspan(width));
    }

    // Writes the means about the columns from `left` up to `right`.
    void WriteMeans(int32_t left, int32_t right, uint8_t* row) const {
        const uint32_t* totals = sums_.data() + image_.width;
        const int32_t reach = reach_;
        // Between these two no window is cut at the left or right. With a width of 10 and a reach
        // of 2 they are 2 and 8; a window wider than the image leaves nothing between them.
        const int32_t wholeLeft = std::clamp(reach, left, right);
        const int32_t wholeRight = std::clamp(image_.width - reach, wholeLeft, right);
        const uint32_t reciprocal = ReciprocalOfWholeColumns();

        for (int32_t x = left; x < wholeLeft; ++x) row[x] = MeanOfCutColumns(totals, x);
        for (int32_t x = wholeLeft; x < wholeRight; ++x) {
            const uint32_t sum = totals[x + reach + 1] - totals[x - reach];
            // A reciprocal that was rounded up can carry white beyond 255.
            row[x] = static_cast<uint8_t>(std::min((sum * reciprocal) >> kClippedBits, 255u));
        }
        for (int32_t x = wholeRight; x < right; ++x) row[x] = MeanOfCutColumns(totals, x);
    }

private:
    uint8_t* Original(int32_t y) const { return originals_.view().Row(y % originals_.size().height); }

    // Worked out once for a row of means, it spares a division at each whole column. It is rounded
    // to nearest for a full window, and down for one cut at the top or bottom. A window of 3 by 3
    // gives 2^21 / 9 = 233016, then 116508.
    uint32_t ReciprocalOfWholeColumns() const {
        const int32_t side = 2 * reach_ + 1;
        const int32_t rows = bottom_ - top_;
        const int64_t doubled = (int64_t{2} << kClippedBits) / (int64_t{rows} * side);
        return static_cast<uint32_t>(rows == side ? RoundShift(doubled, 1) : doubled >> 1);
    }

    // Here the area can change from column to column, so the mean is a true division. With a reach
    // of 2, column 0 takes in columns 0 to 2: over 5 rows, 15 pixels.
    uint8_t MeanOfCutColumns(const uint32_t* totals, int32_t x) const {
        const int32_t left = std::max(x - reach_, 0);
        const int32_t right = std::min(x + reach_ + 1, image_.width);
        const uint32_t area = static_cast<uint32_t>(right - left) * static_cast<uint32_t>(bottom_ - top_);
        return static_cast<uint8_t>((totals[right] - totals[left]) / area);
    }

    Plane<const uint8_t> image_;
    int32_t reach_ = 0;  // From the window's centre to its edge.
    int32_t top_ = 0;    // The window holds the rows from top_ up to bottom_.
    int32_t bottom_ = 0;
    OwnedPlane<uint8_t> originals_;  // A ring of those rows, as they were.
    Buffer<uint32_t> sums_;          // The sum of each column, then the running totals of those.
};

}  // namespace

ZelStatus BoxBlurStrided(Allocator& allocator, Channel<const uint8_t> source, int32_t kernel,
                         Channel<uint8_t> destination) {
    if (!source.data || !destination.data || source.data == destination.data) return ZEL_INVALID_ARG;
    if (source.size() != destination.size()) return ZEL_INVALID_ARG;
    if (!IsClampedKernel(kernel)) return ZEL_INVALID_ARG;

    // Each band sums a whole window before its first row.
    const int32_t bandRows = std::max(LightBandRows(source.width), 2 * kernel);
    return TryEachBand(source.height, bandRows, [&](int32_t firstRow, int32_t endRow) {
        return BoxBlurRows(allocator, source, kernel, firstRow,
                           destination.Crop(Rect::FromEdges(0, firstRow, source.width, endRow)));
    });
}

ZelStatus BoxBlurRows(Allocator& allocator, Channel<const uint8_t> source, int32_t kernel, int32_t firstRow,
                      Channel<uint8_t> destination) {
    if (!IsClampedKernel(kernel)) return ZEL_INVALID_ARG;
    if (kernel == 1 || destination.empty()) {
        CopyChannel(source.Crop(Rect::At({0, firstRow}, destination.size())), destination);
        return ZEL_OK;
    }

    ZEL_TRY_ASSIGN(WindowSums window,
                   WindowSums::Create(allocator, source, kernel, WindowSums::Term::kValue, firstRow));
    // Rounded down, so that a window of white stays within 255 * 2^23: the product fits in 32 bits
    // and the result in a byte without a clamp. A kernel of 3 gives 932067, with which nine
    // samples of 255 still round to 255.
    const uint32_t reciprocal = (1 << kClampedBits) / (kernel * kernel);
    for (int32_t y = 0; y < destination.height; ++y) {
        const WindowSums::Row sums = window.NextRow();
        uint8_t* row = destination.Row(y);
        WithConstantStep(destination.step, [=, width = destination.width](auto step) {
            for (int32_t x = 0; x < width; ++x) {
                row[x * step] = static_cast<uint8_t>(RoundShift(sums[x] * reciprocal, kClampedBits));
            }
        });
    }
    return ZEL_OK;
}

ZelStatus BoxBlurGray(Allocator& allocator, Plane<const uint8_t> source, int32_t kernel, Plane<uint8_t> destination) {
    if (source.size() != destination.size() || kernel % 2 != 1) return ZEL_INVALID_ARG;
    if (kernel >= source.size().shorterSide()) return ZEL_INVALID_ARG;

    OwnedPlane<uint8_t> original;
    // Bands read rows beyond their own, which other threads would be overwriting, so in place the
    // blur reads from a copy. `original` is declared outside this block to outlive the blur.
    if (source.data == destination.data) {
        if (kernel == 1) return ZEL_OK;
        ZEL_TRY_ASSIGN(original, OwnedPlane<uint8_t>::Create(allocator, source.size()));
        CopyPlane(source, original.view());
        source = original.view();
    }
    return BoxBlurStrided(allocator, Channel<const uint8_t>::Of(source), kernel, Channel<uint8_t>::Of(destination));
}

ZelStatus BlurGrayInPlace(Allocator& allocator, Plane<uint8_t> image, int32_t kernel) {
    return BlurGrayRoi(allocator, image, image.bounds(), kernel);
}

ZelStatus BlurGraySmoothly(Allocator& allocator, Plane<uint8_t> image, int32_t kernel) {
    constexpr int kPasses = 4;
    for (int pass = 0; pass < kPasses; ++pass) ZEL_TRY(BlurGrayInPlace(allocator, image, kernel));
    return ZEL_OK;
}

ZelStatus BlurGrayRoi(Allocator& allocator, Plane<uint8_t> image, const Rect& rect, int32_t kernel) {
    if (kernel < 2) return ZEL_OK;
    if (!image.bounds().Contains(rect)) return ZEL_INVALID_ARG;
    if (rect.empty()) return ZEL_OK;

    // A longer reach would find no more pixels, only make the window's numbers larger.
    const int32_t reach = std::min(kernel / 2, image.size().longerSide());
    // The window is clipped at the edge of this crop, so the crop must extend a full reach beyond
    // `rect` wherever the image does. With a reach of 3, columns 10 to 29 need 7 to 32, and
    // `blurred` starts at column 3 of the crop.
    const Rect surroundings = Intersection(rect.GrownBy(reach, reach), image.bounds());
    const Plane<uint8_t> context = image.Crop(surroundings);
    const Rect blurred = Rect::At(rect.origin() - surroundings.origin(), rect.size());

    ZEL_TRY_ASSIGN(ClippedWindow window, ClippedWindow::Create(allocator, context, reach));
    for (int32_t y = blurred.y; y < blurred.bottom(); ++y) {
        window.MoveTo(y);
        window.WriteMeans(blurred.x, blurred.right(), context.Row(y));
    }
    return ZEL_OK;
}

}  // namespace zel::cpudraw
