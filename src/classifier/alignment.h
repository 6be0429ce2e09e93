// Cuts a face out of a grey image: upright, and with its eyes at (23.5, 34) and (55.5, 34) of 80 x 98 pixels.
#pragma once

#include <cstdint>
#include <span>

#include "classifier/classifier.h"
#include "common/plane.h"
#include "common/status.h"

namespace zel::classifier {

inline constexpr Size kCropSize{80, 98};

// Takes crop pixel (column, row) to the image point (a column - b row + x, b column + a row + y), all in Q10.
struct Similarity {
    int64_t a = 0;
    int64_t b = 0;
    int64_t x = 0;
    int64_t y = 0;
};

// The least-squares fit from `reference` to `image`: at least two points each, in Q10, and equally many.
Result<Similarity> FcFitSimilarity(std::span<const Point> reference, std::span<const Point> image);

// Each crop pixel is a Gaussian mean of the image pixels that it covers, or 0 outside the image.
ZelStatus FcAlignFace(Plane<const uint8_t> image, const Similarity& transform, Plane<uint8_t> crop);

// ZEL_FACE_TOO_SMALL, or ZEL_INVALID_ARG for a roll or a point that cannot be.
ZelStatus CheckFace(const FcFace& face);

// Aligns a face that passed CheckFace by its landmarks, or else by its eyes. ZEL_FAIL if it has neither.
ZelStatus CropFace(Plane<const uint8_t> image, const FcFace& face, Plane<uint8_t> crop);

}  // namespace zel::classifier
