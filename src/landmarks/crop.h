// The square grey picture of a face that a stage works on: cut out, scaled, turned upright and aligned to a point set.
#pragma once

#include <cstdint>
#include <span>

#include "common/plane.h"
#include "landmarks/face_record.h"
#include "landmarks/shape.h"

namespace zel::landmarks {

using GreyView = Plane<const uint8_t>;

// A move followed by a scaled rotation about some centre.
struct Similarity {
    int32_t scaledCos = 0;  // Q10.
    int32_t scaledSin = 0;
    Point shift;

    Point Apply(Point point, Point centre) const;
    Point Undo(Point point, Point centre) const;
};

// The least-squares similarity from `source` to `target`, which is in Q16. Its shift brings their means together.
Similarity FfdSimilarityFit(std::span<const Point> source, std::span<const Point> target);

// How many clockwise quarter turns come nearest to a roll in degrees.
constexpr int QuarterTurnsOf(int32_t roll) {
    if (roll > 135 || roll < -135) return 2;
    return roll > 45 ? 1 : roll < -45 ? 3 : 0;
}

// The way from the image into a crop, in the order of the fields.
struct FfdCropTransform {
    int32_t width = 0;  // Of the crop, in pixels.
    Point origin;       // Where the first pixel of the scaled box lies in the image.
    Point scale;        // Image pixels per pixel of the scaled box, along each axis.
    int quarterTurns = 0;
    Similarity alignment;

    Point ToCrop(Point imagePoint) const;
    Point ToImage(Point cropPoint) const;
};

struct CropFormat {
    int32_t width;
    int32_t margin;  // On each side of the points' box, in Q16 of its side.
    bool mayEnlarge;
};

inline constexpr CropFormat kCoarseCrop = {128, 32768, true};
inline constexpr CropFormat kMediumCrop = {192, 16384, false};
inline constexpr CropFormat kFineCrop = {320, 8192, false};

struct FaceCrop {
    OwnedPlane<uint8_t> pixels;
    Shape points{};  // The face's regressed points as they were, in the crop.
    FfdCropTransform transform;
};

// The square around the face's points, in pixels. A face without a roll gets that of its eyes. With `shrink`, the
// square of a face that does not look at the camera is smaller.
Rect FfdCropBox(FfdFaceRecord& record, bool shrink);

// `set` is in Q16; one of kProfileCount points stands for those that the face's profile shows. Gives ZEL_INVALID_ARG
// for a face outside the image and ZEL_NOT_SUPPORTED for one too small for the format.
Result<FaceCrop> CutFaceCrop(Allocator& allocator, GreyView image, FfdFaceRecord& record, const CropFormat& format,
                             std::span<const Point> set, bool tracking);

}  // namespace zel::landmarks
