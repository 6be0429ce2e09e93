// Projection profiles: a region reduced to the sums of its columns or rows, which can be found again nearby.
#pragma once

#include <array>
#include <cstdint>

#include "common/static_vector.h"
#include "facedetect/image/working_image.h"

namespace zel::facedetect {

// Samples across a face. The region in which it is searched has twice as many in one direction.
inline constexpr int32_t kTemplateSamples = 22;

// In working pixels, Q16.
struct FineRect {
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;
};

struct FdTemplate {
    using Sums = std::array<int32_t, 3>;  // Y, V, U.
    enum class Orientation { kRows, kColumns };

    StaticVector<Sums, 2 * kTemplateSamples> sums;  // One for each sampled row or column.
    Orientation orientation = Orientation::kRows;
    int64_t step = 0;  // Between them, Q16.
    FineRect region;

    bool valid() const { return !sums.empty(); }
};

struct FaceTemplates {
    FdTemplate templateCols;
    FdTemplate templateRows;
};

// Samples `region` on a grid of at most 2 x kTemplateSamples a side and builds the profiles that are given.
void FdBuildTemplate(ConstWorkingImage image, FdTemplate* columns, FdTemplate* rows, Size grid, const FineRect& region);

// Slides `stored` along `wider` and makes `found` the square where it fits best, to a quarter of a step. Leaves `found`
// alone when the two do not go together.
void FdMatchTemplate(const FdTemplate& stored, const FdTemplate& wider, FineRect& found);

}  // namespace zel::facedetect
