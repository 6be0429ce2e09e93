#include "cpudraw/effects/teeth/teeth_finder.h"

#include <algorithm>
#include <span>

#include "common/yuv.h"
#include "cpudraw/effects/lip_contour.h"

namespace zel::cpudraw {
namespace {

constexpr int32_t kNarrowestOpening = 5;  // Rows.
constexpr int32_t kSmoothingRadius = 2;
constexpr int32_t kDimMouthLuma = 80;
constexpr int32_t kDarkestTooth = 60;
constexpr int32_t kDarkestToothInDimMouth = 50;
constexpr int kFewestTeethPixels = 9;

// One column of the mouth's opening: the rows of the two lips' inner edges.
struct Opening {
    int32_t x = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    int32_t middle() const { return (top + bottom) / 2; }
};

// For each column that the lips span. The box is upright, so this serves a mouth that is higher than wide as well.
Result<Buffer<Opening>> TraceOpening(Allocator& allocator, const MouthBox& box) {
    const Rect lips = BoundingBox(kOuterLips.In(box.points));
    const CubicSpline outerUpper = FitLipContour(box.points, kOuterUpperLip);
    const CubicSpline innerUpper = FitLipContour(box.points, kInnerUpperLip);
    const CubicSpline innerLower = FitLipContour(box.points, kInnerLowerLip);
    const auto rowAt = [&box](const CubicSpline& contour, int32_t x) {
        return static_cast<int32_t>(std::clamp<int64_t>(contour.EvaluateCubicSpline(x), 0, box.size.height - 1));
    };

    ZEL_TRY_ASSIGN(auto columns, Buffer<Opening>::Create(allocator, lips.width + 1));
    for (int32_t x = lips.x; x <= lips.right(); ++x) {
        const bool traced = x >= outerUpper.firstX() && x <= outerUpper.lastX();
        columns[x - lips.x] = traced ? Opening{x, rowAt(innerUpper, x), rowAt(innerLower, x)} : Opening{x};
    }
    return columns;
}

bool IsOpen(std::span<const Opening> columns) {
    const auto isWide = [](const Opening& column) { return column.bottom - column.top >= kNarrowestOpening; };
    return 2 * std::ranges::count_if(columns, isWide) > std::ssize(columns);
}

// Along the columns. The rows too near the border for it are neutral.
Result<OwnedPlane<uint8_t>> SmoothColumns(Allocator& allocator, Plane<const uint8_t> redness) {
    ZEL_TRY_ASSIGN(auto smoothed, OwnedPlane<uint8_t>::Create(allocator, redness.size()));
    FillPlane(smoothed.view(), kNeutralChroma);
    for (int32_t y = kSmoothingRadius; y < redness.height - kSmoothingRadius; ++y) {
        uint8_t* row = smoothed.view().Row(y);
        for (int32_t x = 0; x < redness.width; ++x) {
            int32_t sum = 0;
            for (int32_t i = -kSmoothingRadius; i <= kSmoothingRadius; ++i) sum += redness.At(x, y + i);
            row[x] = static_cast<uint8_t>(sum / (2 * kSmoothingRadius + 1));
        }
    }
    return smoothed;
}

// Redness falls from the upper lip to the teeth, and rises again at the lower lip.
class RednessEdges {
public:
    RednessEdges(Plane<const uint8_t> redness, Plane<const uint8_t> smoothed)
        : redness_(redness), smoothed_(smoothed), radius_((redness.height + 11) / 20) {}

    // The last row from `first` to `last` with the steepest fall, or `first` if there are none.
    int32_t SteepestFall(int32_t x, int32_t first, int32_t last) const {
        return first < last ? Steepest(x, last, first, -1) : first;
    }

    // The first row with the steepest rise.
    int32_t SteepestRise(int32_t x, int32_t first, int32_t last) const {
        return first < last ? Steepest(x, first, last, 1) : first;
    }

private:
    // Walks from row `from` to row `to` in `direction`, and looks for redness to grow that way.
    int32_t Steepest(int32_t x, int32_t from, int32_t to, int32_t direction) const {
        int32_t bestRow = from;
        int32_t bestGrowth = direction * Rise(x, from);
        for (int32_t y = from; y != to;) {
            y += direction;
            if (const int32_t growth = direction * Rise(x, y); growth > bestGrowth) {
                bestGrowth = growth;
                bestRow = y;
            }
        }
        return bestRow;
    }

    // Over a window that begins at `y`, so an edge is found `radius_` rows above where it lies. Where the window
    // does not fit, the redness itself stands in.
    int32_t Rise(int32_t x, int32_t y) const {
        if (y + 2 * radius_ >= redness_.height) return redness_.At(x, y) - kNeutralChroma;
        int32_t rise = 0;
        for (int32_t i = 0; i < radius_; ++i) rise += smoothed_.At(x, y + radius_ + 1 + i) - smoothed_.At(x, y + i);
        return rise;
    }

    Plane<const uint8_t> redness_;
    Plane<const uint8_t> smoothed_;
    int32_t radius_;
};

// What a tooth may look like, judged by the line along the middle of the opening.
struct ToothColor {
    int32_t reddest = 0;
    int32_t darkest = 0;
};

ToothColor MeasureToothColor(std::span<const Opening> columns, Plane<const uint8_t> luma,
                             Plane<const uint8_t> redness) {
    ToothColor color;
    int64_t lumaSum = 0;
    for (const Opening& column : columns) {
        color.reddest = std::max<int32_t>(color.reddest, redness.At(column.x, column.middle()));
        lumaSum += luma.At(column.x, column.middle());
    }
    color.darkest = lumaSum < kDimMouthLuma * std::ssize(columns) ? kDarkestToothInDimMouth : kDarkestTooth;
    return color;
}

}  // namespace

Result<OwnedPlane<uint8_t>> FindTeeth(Allocator& allocator, const MouthBox& box, Plane<const uint8_t> luma,
                                      Plane<const uint8_t> redness) {
    ZEL_TRY_ASSIGN(const Buffer<Opening> columns, TraceOpening(allocator, box));
    if (!IsOpen(columns.span())) return ZEL_NO_CORRECTION;

    ZEL_TRY_ASSIGN(const auto smoothed, SmoothColumns(allocator, redness));
    const RednessEdges edges(redness, smoothed.view());
    const ToothColor color = MeasureToothColor(columns.span(), luma, redness);

    ZEL_TRY_ASSIGN(auto teeth, OwnedPlane<uint8_t>::CreateZeroed(allocator, box.size));
    for (const Opening& column : columns) {
        const int32_t x = column.x;
        const int32_t bottom = edges.SteepestRise(x, column.middle(), column.bottom);
        for (int32_t y = edges.SteepestFall(x, column.top, column.middle()); y <= bottom; ++y) {
            if (redness.At(x, y) <= color.reddest && luma.At(x, y) >= color.darkest) teeth.view().At(x, y) = 255;
        }
    }
    if (std::ranges::count(teeth.samples(), 255) < kFewestTeethPixels) return ZEL_NO_CORRECTION;
    return teeth;
}

}  // namespace zel::cpudraw
