/*
 * Checks a face, fits a scaled rotation and shift from fixed crop positions to its landmarks or
 * eyes, and samples the image through it to fill the crop. CheckFace has to come before CropFace,
 * since its coordinate limit is what keeps the later conversion to Q10 within 32 bits. Fitting
 * works on offsets from the two means in integers, and sampling weighs the image pixels in a disc
 * that grows with the scale.
 */
#include "classifier/alignment.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "classifier/alignment_tables.h"
#include "common/face_points.h"
#include "common/fixed_point.h"
#include "common/static_vector.h"

namespace zel::classifier {
namespace {

constexpr int kFractionBits = 10;
constexpr int32_t kOnePixel = 1 << kFractionBits;

constexpr int64_t kMinEyeDistance = 10;
constexpr int32_t kMinFaceSide = 20;
constexpr int32_t kMaxCoordinate = (1 << 20) - 1;  // The difference of two still fits into 32 bits in Q10.

Point Mean(std::span<const Point> points) {
    int64_t x = 0;
    int64_t y = 0;
    for (const Point point : points) {
        x += point.x;
        y += point.y;
    }
    return {static_cast<int32_t>(x / std::ssize(points)), static_cast<int32_t>(y / std::ssize(points))};
}

// From Q10 to Q6, in which the fit multiplies.
constexpr int64_t Coarse(int64_t value) {
    return value >> 4;
}

// From Q6, with halves away from zero.
constexpr int64_t WholePixels(int64_t value) {
    return RoundShiftAway(value, 6);
}

// The disc of image pixels behind one crop pixel. Lengths and their squares are in Q10.
class Footprint {
public:
    // The length of (a, b) is the number of image pixels per crop pixel. It is held at one or
    // more, so that an enlarged face still has neighbours to average. At scale 2 the squared limit
    // is 4096 and the index factor 256 * 16 = 4096, which takes a pixel on the rim to (4096 >> 4)
    // * 4096 >> 12 = 256, the last table entry.
    explicit Footprint(const Similarity& transform) {
        const double length = std::sqrt(static_cast<double>(transform.a * transform.a + transform.b * transform.b));
        const float scale = std::max(static_cast<float>(length / kOnePixel), 1.0f);
        radius_ = static_cast<int64_t>(scale) * kOnePixel;
        squaredLimit_ = static_cast<int64_t>(scale * scale) * kOnePixel;
        indexFactor_ = std::lround(kOnePixel / (scale * scale)) * 16;
    }

    // (x, y) lies inside the image.
    uint8_t Sample(Plane<const uint8_t> image, int64_t x, int64_t y) const {
        const Rect window = Rect::FromEdges(First(x), First(y), End(x, image.width), End(y, image.height));
        int64_t weights = 0;
        int64_t quarterSum = 0;
        for (int32_t row = window.y; row < window.bottom(); ++row) {
            const int64_t rowDistance = SquaredOffset(row, y);
            for (int32_t column = window.x; column < window.right(); ++column) {
                const int32_t weight = Weight(rowDistance + SquaredOffset(column, x));
                weights += weight;
                // Each product is divided by four here and the weights' total by four below, so
                // the quotient keeps the scale of a pixel.
                quarterSum += (image.At(column, row) * weight) >> 2;
            }
        }
        // Near the bottom right corner the centre can lie more than one pixel from the last pixel,
        // leaving no weight at all. Otherwise the total is at least 495, the smallest table entry,
        // and its quarter is not zero.
        return weights == 0 ? 0 : ClampToByte(quarterSum / (weights >> 2));
    }

private:
    static int64_t SquaredOffset(int32_t pixel, int64_t centre) {
        const int64_t offset = int64_t{pixel} * kOnePixel - centre;
        return (offset * offset) >> kFractionBits;
    }

    int32_t First(int64_t centre) const {
        // Rounds up to the first pixel within the radius. With a centre of 1536 and a radius of
        // 1024 this gives 1, and End gives 3, so columns 1 and 2 are read.
        return static_cast<int32_t>(std::max<int64_t>((centre - radius_ + kOnePixel - 1) >> kFractionBits, 0));
    }

    int32_t End(int64_t centre, int32_t extent) const {
        return static_cast<int32_t>(std::min<int64_t>(((centre + radius_) >> kFractionBits) + 1, extent));
    }

    int32_t Weight(int64_t squaredDistance) const {
        // The factor is rounded, so the rim of a large disc can lie beyond the table.
        const int64_t index =
            std::min<int64_t>((Coarse(squaredDistance) * indexFactor_) >> 12, FcDistanceWeights.size() - 1);
        // The comparison acts as a factor of 0 or 1, cutting the corners of the square window down
        // to the disc.
        return FcDistanceWeights[index] * (squaredDistance <= squaredLimit_);
    }

    int64_t radius_;
    int64_t squaredLimit_;
    int64_t indexFactor_;
};

using Anchors = StaticVector<Point, kFcLandmarkCount>;

// The points by which the face is aligned: its landmarks, its two eyes, or none.
Anchors AnchorsOf(const FcFace& face) {
    Anchors anchors;
    // Landmarks win over eyes, and any beyond the expected count are ignored. Callers tell the
    // cases apart by full() and empty().
    if (face.landmarks && face.landmarkCount >= kFcLandmarkCount) {
        for (const Point point : std::span(face.landmarks, kFcLandmarkCount)) anchors.push_back(point);
    } else if (IsPresent(face.eye1) || IsPresent(face.eye2)) {
        anchors.push_back(face.eye1);
        anchors.push_back(face.eye2);
    }
    return anchors;
}

}  // namespace

Result<Similarity> FcFitSimilarity(std::span<const Point> reference, std::span<const Point> image) {
    if (reference.size() < 2 || image.size() != reference.size()) return ZEL_INVALID_ARG;
    const Point referenceMean = Mean(reference);
    const Point imageMean = Mean(image);

    int64_t dot = 0;
    int64_t cross = 0;
    int64_t norm = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        const int64_t fromX = Coarse(reference[i].x - referenceMean.x);
        const int64_t fromY = Coarse(reference[i].y - referenceMean.y);
        const int64_t toX = Coarse(image[i].x - imageMean.x);
        const int64_t toY = Coarse(image[i].y - imageMean.y);
        // Q6 times Q6 is Q12, and the shift makes it Q10. The norm is in whole pixels, so the
        // quotients below are in Q10 too. Reference eyes 32 pixels apart and image eyes 64 apart
        // give a dot of 2 * 524288 and a norm of 2 * 256, hence a = 2048, a scale of two.
        dot += (toX * fromX + toY * fromY) >> 2;
        cross += (toY * fromX - toX * fromY) >> 2;
        norm += WholePixels(fromX) * WholePixels(fromX) + WholePixels(fromY) * WholePixels(fromY);
    }
    // Reference points that coincide fix neither scale nor angle, so only the shift between the
    // means is kept.
    if (norm == 0) return Similarity{kOnePixel, 0, imageMean.x - referenceMean.x, imageMean.y - referenceMean.y};

    const int64_t a = dot / norm;
    const int64_t b = cross / norm;
    const int64_t meanX = Coarse(referenceMean.x);
    const int64_t meanY = Coarse(referenceMean.y);
    // The shift is chosen so that the reference mean lands on the image mean.
    return Similarity{a, b, imageMean.x + ((Coarse(b) * meanY - Coarse(a) * meanX) >> 2),
                      imageMean.y - ((Coarse(a) * meanY + Coarse(b) * meanX) >> 2)};
}

ZelStatus FcAlignFace(Plane<const uint8_t> image, const Similarity& transform, Plane<uint8_t> crop) {
    if (!image.data || image.empty() || image.stride < image.width) return ZEL_FAIL;
    if (!crop.data || crop.data == image.data || crop.empty() || crop.stride < crop.width) return ZEL_FAIL;

    const Footprint footprint(transform);
    const int64_t right = int64_t{image.width} * kOnePixel;
    const int64_t bottom = int64_t{image.height} * kOnePixel;
    for (int32_t row = 0; row < crop.height; ++row) {
        // Column 0 of the row is computed afresh, and each further column adds (a, b), which saves
        // the multiplications per pixel.
        int64_t x = transform.x - transform.b * row;
        int64_t y = transform.y + transform.a * row;
        for (uint8_t& pixel : crop.RowSpan(row)) {
            pixel = x >= 0 && x < right && y >= 0 && y < bottom ? footprint.Sample(image, x, y) : 0;
            x += transform.a;
            y += transform.b;
        }
    }
    return ZEL_OK;
}

ZelStatus CheckFace(const FcFace& face) {
    const Anchors anchors = AnchorsOf(face);
    if (anchors.empty()) {
        if (face.rect.size().shorterSide() < kMinFaceSide) return ZEL_FACE_TOO_SMALL;
        return face.roll > -180 && face.roll <= 180 ? ZEL_OK : ZEL_INVALID_ARG;
    }

    // This must precede the distance and the scaling in CropFace: times 1024, the largest
    // coordinate stays below 2^30, and the difference of two below 2^31.
    constexpr Rect kPossible = Rect{}.GrownBy(kMaxCoordinate, kMaxCoordinate);
    if (!std::ranges::all_of(anchors, [&](Point point) { return kPossible.Contains(point); })) return ZEL_INVALID_ARG;
    const int64_t squaredDistance = anchors.full() ? SquaredDistance(anchors[kLeftEyeInner], anchors[kRightEyeOuter])
                                                   : SquaredDistance(face.eye1, face.eye2);
    // Squares are compared to avoid a root, so a distance of exactly 10 pixels passes.
    return squaredDistance < kMinEyeDistance * kMinEyeDistance ? ZEL_FACE_TOO_SMALL : ZEL_OK;
}

ZelStatus CropFace(Plane<const uint8_t> image, const FcFace& face, Plane<uint8_t> crop) {
    Anchors anchors = AnchorsOf(face);
    for (Point& point : anchors) point = {point.x * kOnePixel, point.y * kOnePixel};
    // A face without anchors can pass CheckFace by its rectangle, but here it gives two reference
    // points against none, which the fit refuses.
    const auto reference = anchors.full() ? std::span<const Point>(FcReferenceShape) : kReferenceEyes;
    const Result<Similarity> transform = FcFitSimilarity(reference, anchors);
    return transform.ok() ? FcAlignFace(image, *transform, crop) : ZEL_FAIL;
}

}  // namespace zel::classifier
