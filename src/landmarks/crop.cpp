/*
 * Cuts a square, upright crop around a face and keeps the transform that takes points between
 * image and crop. CutFaceCrop finds the box from the fitted points, scales the part that the image
 * shows, turns it by quarter turns and aligns it to a target set with a similarity. Pixels take
 * this way through ScaleBox, TurnUpright and Align, and points take it through FfdCropTransform,
 * so a change to a step, its rounding or its order has to be made on both sides.
 */
#include "landmarks/crop.h"

#include <cstdlib>

#include "common/trigonometry.h"
#include "landmarks/angles.h"
#include "landmarks/resample.h"

namespace zel::landmarks {
namespace {

// In Q10: a scale of 2 is 2048, its square 2^22, and 2^30 / 2^22 = 256, a quarter. A similarity of
// zero scale gives 0 instead of a division by zero.
int64_t InverseSquaredScale(const Similarity& similarity) {
    const int64_t squared = SquaredDistance({similarity.scaledCos, similarity.scaledSin}, {});
    return squared == 0 ? 0 : (int64_t{1} << 30) / squared;
}

// For a width of 128 this is pixel 63. Align, ToCrop and ToImage must turn about the same centre,
// or points and pixels drift apart.
Point CentreOf(int32_t width) {
    return {(width / 2 - 1) * kPixel, (width / 2 - 1) * kPixel};
}

// Where a point of a square goes when the square is turned anticlockwise. `last` is its last row and column.
Point TurnBack(Point point, int quarterTurns, int32_t last) {
    // One turn takes the top left corner (0, 0) to the bottom left (0, last). Four turns change
    // nothing, so 4 - n turns undo n.
    for (int turn = 0; turn < quarterTurns; ++turn) point = {point.y, last - point.x};
    return point;
}

Point ToUprightBox(const FfdCropTransform& transform, Point imagePoint) {
    const Point offset = imagePoint - transform.origin;
    const Point scaled =
        LimitedPoint(int64_t{offset.x} * kPixel / transform.scale.x, int64_t{offset.y} * kPixel / transform.scale.y);
    return TurnBack(scaled, transform.quarterTurns, (transform.width - 1) * kPixel);
}

// The margin is a Q16 share of the width and goes on each side: 16384 makes a box of 100 into one
// of 150 that starts 25 earlier. Only the width is read, so the box must already be square.
Rect GrowByMargin(const Rect& box, int32_t margin) {
    const auto before = static_cast<int32_t>(int64_t{box.width} * margin >> 16);
    const auto side = box.width + static_cast<int32_t>(int64_t{box.width} * 2 * margin >> 16);
    return {box.x - before, box.y - before, side, side};
}

// The part of a box that the image shows, and its place in the scaled box. The rest of that stays black.
struct Cutting {
    Rect shown;
    Rect place;
    int32_t scale = 0;

    bool reduces() const { return scale > kPixel && !place.empty(); }
};

// A box from x = -50 that is 200 wide, for a crop of 100, has a scale of 2048. The image shows 150
// of its columns, which go to column 25 of the crop and fill 75.
Cutting CuttingOf(const Rect& box, Size imageSize, int32_t cropWidth) {
    const Rect shown = Intersection(box, Rect::Of(imageSize));
    const auto scale = static_cast<int32_t>(int64_t{box.width} * kPixel / cropWidth);
    const auto scaled = [&](int32_t length) { return static_cast<int32_t>(int64_t{length} * kPixel / scale); };
    const Rect place = {scaled(shown.x - box.x), scaled(shown.y - box.y), scaled(shown.width), scaled(shown.height)};
    return {shown, Intersection(place, {0, 0, cropWidth, cropWidth}), scale};
}

// Points must take the very way that the pixels take: to a whole-pixel place, in the reduction's rounded steps, and
// with each mean standing for the middle of its area.
void FollowPixels(const Cutting& cutting, FfdCropTransform& transform) {
    transform.scale = {cutting.scale, cutting.scale};
    Point first = {cutting.shown.x * kPixel, cutting.shown.y * kPixel};
    if (cutting.reduces()) {
        transform.scale = ReductionSteps(cutting.shown.size(), cutting.place.size());
        // A mean over three pixels stands for the middle one, so with a step of 3072 the first
        // place moves by (3072 - 1024) / 2, one pixel.
        first = first + Point{(transform.scale.x - kPixel) / 2, (transform.scale.y - kPixel) / 2};
    }
    // Where the box's own corner would lie in the image; this is outside the image when the box
    // hangs over its left or top edge.
    transform.origin = LimitedPoint(first.x - int64_t{cutting.place.x} * transform.scale.x,
                                    first.y - int64_t{cutting.place.y} * transform.scale.y);
}

ZelStatus ScaleBox(Allocator& allocator, GreyView image, const Cutting& cutting, Plane<uint8_t> scaled) {
    const GreyView source = image.Crop(cutting.shown);
    const Plane<uint8_t> destination = scaled.Crop(cutting.place);
    if (cutting.reduces()) return ReduceByArea(allocator, source, destination);
    if (cutting.scale == kPixel) {
        CopyPlane(source, destination);
    } else {
        SampleBilinear(source, {}, {cutting.scale, 0}, destination);
    }
    return ZEL_OK;
}

void TurnUpright(GreyView box, int quarterTurns, Plane<uint8_t> upright) {
    const auto offsetOf = [&](Point point) {
        const Point source = TurnBack(point, 4 - quarterTurns, box.width - 1);
        return source.y * box.stride + source.x;
    };
    // A turn keeps steps along a row constant, so one offset serves all columns: the stride for
    // one quarter turn, -1 for two. The box must be square and must not share its pixels with
    // `upright`.
    const ptrdiff_t columnStep = offsetOf({1, 0}) - offsetOf({0, 0});
    for (int32_t y = 0; y < upright.height; ++y) {
        const uint8_t* source = box.data + offsetOf({0, y});
        uint8_t* row = upright.Row(y);
        for (int32_t x = 0; x < upright.width; ++x) row[x] = source[x * columnStep];
    }
}

void Align(GreyView upright, const Similarity& alignment, Plane<uint8_t> aligned) {
    const Point centre = CentreOf(aligned.width);
    const int64_t inverse = InverseSquaredScale(alignment);
    const int64_t firstColumn = inverse * -centre.x >> kPixelBits;
    const int64_t secondColumn = inverse * (kPixel - centre.x) >> kPixelBits;
    // The step is the difference between two neighbouring columns, each rounded the way Undo
    // rounds it, so that the pixels follow the same path as the points.
    const auto stepBy = [&](int64_t factor) {
        return (secondColumn * factor >> kPixelBits) - (firstColumn * factor >> kPixelBits);
    };
    const Point step = LimitedPoint(stepBy(alignment.scaledCos), -stepBy(alignment.scaledSin));
    SampleBilinear(upright, alignment.Undo({}, centre), step, aligned);
}

// A set is taken for a profile's by its size alone, and its points are then looked up by number.
// The set must be in the order of the points and hold at most `kRegressedCount` of them.
Similarity AlignmentOf(const FfdWorkState& work, const FfdCropTransform& transform, std::span<const Point> set) {
    const bool ofProfile = set.size() == kProfileCount;
    std::array<Point, kRegressedCount> points;
    for (size_t i = 0; i < set.size(); ++i) {
        points[i] = ToUprightBox(transform, work.points[ofProfile ? ProfilePoints(work.pose)[i] : i]);
    }
    return FfdSimilarityFit(std::span(points).first(set.size()), set);
}

}  // namespace

Point Similarity::Apply(Point point, Point centre) const {
    const Point offset = point + shift - centre;
    const int64_t x = offset.x, y = offset.y;
    return LimitedPoint(centre.x + (scaledCos * x >> kPixelBits) - (scaledSin * y >> kPixelBits),
                        centre.y + (scaledSin * x >> kPixelBits) + (scaledCos * y >> kPixelBits));
}

// The inverse of a scaled rotation is the opposite rotation with the same factors, divided by the
// squared scale. Apply shifts first, so the shift comes off last here. Rounding makes the way back
// close but not exact.
Point Similarity::Undo(Point point, Point centre) const {
    const int64_t inverse = InverseSquaredScale(*this);
    const int64_t x = (point.x - centre.x) * inverse >> kPixelBits, y = (point.y - centre.y) * inverse >> kPixelBits;
    return LimitedPoint(centre.x - shift.x + (x * scaledCos >> kPixelBits) + (y * scaledSin >> kPixelBits),
                        centre.y - shift.y + (y * scaledCos >> kPixelBits) - (x * scaledSin >> kPixelBits));
}

// Least squares over the offsets from the source mean. Source offsets of 10 pixels to either side
// and targets of 20 give a spread of 200 and an `along` of 102400, and 4 * 102400 / 200 = 2048, a
// scale of 2 in Q10. The factor 4 takes Q8 to Q10.
Similarity FfdSimilarityFit(std::span<const Point> source, std::span<const Point> target) {
    const Point sourceMean = MeanOf(source);
    int64_t spread = 0;             // In square pixels.
    int64_t along = 0, across = 0;  // In Q8 square pixels.
    for (size_t i = 0; i < source.size(); ++i) {
        const Point offset = source[i] - sourceMean;
        spread += SquaredDistance(RoundToPixel(offset), {});
        const int64_t sourceX = offset.x >> 4, sourceY = offset.y >> 4;
        const int64_t targetX = target[i].x >> 10, targetY = target[i].y >> 10;
        along += (targetX * sourceX >> 4) + (targetY * sourceY >> 4);
        across += (targetY * sourceX >> 4) - (targetX * sourceY >> 4);
    }
    // Where all source points round to their mean, the sums are used undivided to avoid a division
    // by zero.
    const Point factors =
        spread == 0 ? LimitedPoint(along, across) : LimitedPoint(4 * along / spread, 4 * across / spread);
    return {factors.x, factors.y, Q16ToQ10(MeanOf(target)) - sourceMean};
}

Point FfdCropTransform::ToCrop(Point imagePoint) const {
    return alignment.Apply(ToUprightBox(*this, imagePoint), CentreOf(width));
}

Point FfdCropTransform::ToImage(Point cropPoint) const {
    const Point inBox =
        TurnBack(alignment.Undo(cropPoint, CentreOf(width)), (4 - quarterTurns) % 4, (width - 1) * kPixel);
    return LimitedPoint(origin.x + (int64_t{scale.x} * inBox.x >> kPixelBits),
                        origin.y + (int64_t{scale.y} * inBox.y >> kPixelBits));
}

Rect FfdCropBox(FfdFaceRecord& record, bool shrink) {
    FfdWorkState& work = *record.work;
    // A roll of zero whole degrees is measured anew from the eyes if both are known. This also
    // writes the record's input roll, from which CutFaceCrop takes the quarter turns, so the box
    // has to be found first.
    if (const EyePair eyes = EyeCentres(work.points, work.pose); work.roll >> kAngleBits == 0 && eyes.complete()) {
        work.roll = DirectionOf(eyes.right - eyes.left);
        record.input.roll = WrapDegrees(work.roll >> kAngleBits);
    }

    const Rect bounds = BoundingBox(std::span(work.points).first(FittedCount(work.pose)));
    Rect box = Rect::FromEdges(bounds.x >> kPixelBits, bounds.y >> kPixelBits,
                               ((bounds.right() + kPixel - 1) >> kPixelBits) + 1,
                               ((bounds.bottom() + kPixel - 1) >> kPixelBits) + 1);
    const int32_t roll = work.roll >> kAngleBits;
    // The box becomes square by growing on one side, chosen by the roll. A box 60 wide and 100
    // high at x = 200 moves to x = 160 at a roll of 90 and keeps its right edge; at a roll of 0 it
    // stays and grows to the right.
    if (box.height >= box.width && roll >= 46 && roll <= 224) box.x += box.width - box.height;
    if (box.width > box.height && roll >= 136 && roll <= 314) box.y += box.height - box.width;

    const int32_t side = box.size().longerSide();
    const bool facesCamera = std::abs(record.pitch) < 11 && std::abs(record.yaw) < 26;
    // Shrinking keeps the top left corner, so it takes from the right and the bottom: a side of
    // 100 becomes 80.
    box.width = box.height = shrink && !facesCamera ? std::max(side * 8 / 10, 1) : side;
    return box;
}

Result<FaceCrop> CutFaceCrop(Allocator& allocator, GreyView image, FfdFaceRecord& record, const CropFormat& format,
                             std::span<const Point> set, bool tracking) {
    const Cutting cutting =
        CuttingOf(GrowByMargin(FfdCropBox(record, tracking), format.margin), image.size(), format.width);
    if (cutting.shown.empty()) return ZEL_INVALID_ARG;
    if (cutting.scale < kPixel && !format.mayEnlarge) return ZEL_NOT_SUPPORTED;

    FaceCrop crop;
    FfdCropTransform& transform = crop.transform;
    transform.width = format.width;
    FollowPixels(cutting, transform);
    transform.quarterTurns = QuarterTurnsOf(record.input.roll);
    // AlignmentOf sends the points through the box part of the transform, so width, scale, origin
    // and quarter turns must all be set before it, and the alignment before ToCrop.
    transform.alignment = AlignmentOf(*record.work, transform, set);
    for (int i = 0; i < FittedCount(record.work->pose); ++i) crop.points[i] = transform.ToCrop(record.work->points[i]);

    const Size size = {format.width, format.width};
    // Starts black because ScaleBox writes only the part that the image shows.
    ZEL_TRY_ASSIGN(OwnedPlane<uint8_t> unaligned, OwnedPlane<uint8_t>::CreateZeroed(allocator, size));
    ZEL_TRY_ASSIGN(crop.pixels, OwnedPlane<uint8_t>::Create(allocator, size));
    ZEL_TRY(ScaleBox(allocator, image, cutting, unaligned.view()));
    if (transform.quarterTurns != 0) {
        TurnUpright(unaligned.view(), transform.quarterTurns, crop.pixels.view());
        // The two planes trade places, so that Align reads the turned pixels and writes over the
        // others.
        std::swap(unaligned, crop.pixels);
    }
    Align(unaligned.view(), transform.alignment, crop.pixels.view());
    return crop;
}

}  // namespace zel::landmarks
