/*
 * Scales an eye box to a patch of fixed width with the eye upright, and finds the band of its rows
 * in which the eye is to be searched. The constructor picks one of four headings from the roll,
 * Sample reads the pixels along it, and FindBand sets the band and its scale. Cut runs them in
 * that order and refuses a patch whose band has no rows. The two ToImage methods take band
 * positions and lengths back to the image, and depend on what FindBand stored.
 */
#include "cpuengine/iris/eye_patch.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "common/fixed_point.h"
#include "common/trigonometry.h"

namespace zel::cpuengine {
namespace {

constexpr int32_t kMinBandHeight = 56;
constexpr int32_t kMinDarkestRow = 3;
constexpr int32_t kBrowRadius = 10;  // The brow is the darkest of the rows this near to it.

// The rows that `depth` image pixels make, where `width` of them make the patch's width.
int64_t RowsFor(int64_t depth, int64_t width) {
    // Multiplying by 1024 first keeps the ratio's fraction: a depth of 30 for a width of 60 gives
    // 512, hence half of kPatchWidth.
    return depth * 1024 / width * kPatchWidth >> 10;
}

// The topmost row above the eye that is dark among its neighbours, yet clearly lighter than the eye; else 0.
int32_t FindBrow(std::span<const int32_t> rowSums, int32_t eyeRow) {
    for (int32_t row = kBrowRadius + 1; row <= eyeRow; ++row) {
        const auto end = std::min<size_t>(row + kBrowRadius, rowSums.size());
        const int32_t darkestNearby = *std::min_element(rowSums.begin() + row - kBrowRadius, rowSums.begin() + end);
        // With an eye row of 7000, a row of 9000 passes, as its limit is 7200, while one of 8000
        // does not.
        if (rowSums[row] == darkestNearby && rowSums[eyeRow] < 8 * rowSums[row] / 10) return row;
    }
    return 0;
}

}  // namespace

Result<EyePatch> EyePatch::Cut(Allocator& allocator, Channel<const uint8_t> luma, const Rect& eyeBox, int32_t roll) {
    if (luma.empty()) return ZEL_NOT_SUPPORTED;
    if (eyeBox.empty()) return ZEL_INVALID_ARG;
    EyePatch patch(eyeBox, roll);
    const int64_t height = RowsFor(patch.upright_.height, patch.upright_.width) & ~1;
    // FindBand keeps its row sums in an array of this length, so a taller patch must stop here.
    if (height > kMaxPatchHeight) return ZEL_INVALID_ARG;

    ZEL_TRY_ASSIGN(patch.pixels_, OwnedPlane<uint8_t>::Create(allocator, {kPatchWidth, static_cast<int32_t>(height)}));
    patch.Sample(luma);
    patch.FindBand();
    // ToImage divides by bandRows_.
    if (patch.bandRows_ == 0) return ZEL_INVALID_ARG;
    return patch;
}

Point EyePatch::ToImage(Point point) const {
    const auto along = [&](int64_t column) { return static_cast<int32_t>(column * upright_.width / kPatchWidth); };
    const int32_t fromStart = bandStart_ + ToImage(point.y);
    // The band ends near the patch's bottom, so where Sample reversed the rows, distances from the
    // band's end start at the box's origin and bandStart_ is not needed.
    const int32_t fromEnd = ToImage(bandRows_ - point.y);
    switch (heading_) {
        case Heading::kUp:
            return box_.origin() + Point{along(point.x), fromStart};
        case Heading::kDown:
            return box_.origin() + Point{along(point.x), fromEnd};
        case Heading::kRight:
            return box_.origin() + Point{fromEnd, along(point.x)};
        case Heading::kLeft:
            break;
    }
    return box_.origin() + Point{fromStart, along(kPatchWidth - point.x)};
}

int32_t EyePatch::ToImage(int32_t length) const {
    return static_cast<int32_t>(int64_t{length} * bandDepth_ / bandRows_);
}

EyePatch::EyePatch(const Rect& eyeBox, int32_t roll) : box_(eyeBox) {
    const int32_t angle = WrapDegrees(roll);
    if (std::abs(angle) <= 45) {
        heading_ = Heading::kUp;
    } else if (std::abs(angle) >= 135) {
        heading_ = Heading::kDown;
    } else {
        heading_ = angle > 0 ? Heading::kRight : Heading::kLeft;
    }
    // An eye on its side runs along the box's height: a box of 40 by 80 becomes 80 by 40.
    upright_ = isSideways() ? Size{box_.height, box_.width} : box_.size();
}

// Nearest neighbour. Upside down the eye is flipped, not turned: the search does not tell left from right.
void EyePatch::Sample(Channel<const uint8_t> luma) {
    const Plane<uint8_t> patch = pixels_.view();
    const int64_t width = int64_t{upright_.width} << 16;
    const int64_t height = int64_t{upright_.height} << 16;
    const int64_t columnStep = width / patch.width;
    const int64_t rowStep = height / patch.height;
    const int64_t rounding = isSideways() ? 1 << 15 : 0;
    const bool reverseRows = heading_ == Heading::kDown || heading_ == Heading::kRight;
    const bool reverseColumns = heading_ == Heading::kLeft;

    for (int32_t row = 0; row < patch.height; ++row) {
        const int64_t across = ((reverseRows ? height - row * rowStep : row * rowStep) + rounding) >> 16;
        for (int32_t column = 0; column < patch.width; ++column) {
            const int64_t along =
                ((reverseColumns ? width - column * columnStep : column * columnStep) + rounding) >> 16;
            // The box may reach past the image, and a reversed walk starts on the box's far edge
            // itself; the clamp repeats the border pixels there.
            const int64_t x = std::clamp<int64_t>(box_.x + (isSideways() ? across : along), 0, luma.width - 1);
            const int64_t y = std::clamp<int64_t>(box_.y + (isSideways() ? along : across), 0, luma.height - 1);
            patch.At(column, row) = luma.At(static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
    }
}

void EyePatch::FindBand() {
    const Plane<const uint8_t> patch = pixels_.view();
    std::array<int32_t, kMaxPatchHeight> storage;
    const std::span<int32_t> rowSums(storage.data(), patch.height);
    for (int32_t row = 0; row < patch.height; ++row) {
        rowSums[row] = std::accumulate(patch.Row(row), patch.Row(row) + patch.width, 0);
    }
    // The eye is looked for between two and four fifths of the way down.
    const auto darkest = std::min_element(rowSums.begin() + 2 * patch.height / 5, rowSums.end() - patch.height / 5);
    const auto eyeRow = static_cast<int32_t>(darkest - rowSums.begin());
    // Leaves at least kMinBandHeight rows below the top: in a patch of 100 rows, a brow at 50
    // moves up to 44. Without a brow, or in a patch lower than that minimum, the band starts at
    // row 0.
    const int32_t top = std::max(std::min(FindBrow(rowSums, eyeRow), patch.height - kMinBandHeight), 0);

    band_ = patch.Crop({0, top, patch.width, patch.height - 1 - top});
    darkestRow_ = std::max(eyeRow - top, kMinDarkestRow);

    // For a box half as wide as the patch this is 512, so a top of 20 rows lies 10 image pixels
    // down.
    const int64_t pixelsPerRow = int64_t{upright_.width} * 1024 / kPatchWidth;  // Q10.
    bandStart_ = static_cast<int32_t>(RoundShift(top * pixelsPerRow, 10));
    bandDepth_ = static_cast<int32_t>(RoundShift(band_.height * pixelsPerRow, 10));
    // Taken from the rounded depth rather than from band_.height, so that ToImage's ratio of depth
    // to rows matches the scale of the box.
    bandRows_ = static_cast<int32_t>(RowsFor(bandDepth_, upright_.width));
}

}  // namespace zel::cpuengine
