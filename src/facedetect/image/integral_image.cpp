/*
 * Builds running sums of the pixels and of their squares, so that the sum of a box takes a few
 * subtractions. FdBuildIntegralImages works downwards, since each row adds the finished row above
 * it. Without a tone curve BeginRow does whole vectors and FinishRow the remaining pixels; with a
 * curve FinishRow does the entire row. A Row carries the unfinished sums from one to the other.
 */
#include "facedetect/image/integral_image.h"

#include <hwy/highway.h>

#include "facedetect/image/tone_curves.h"

namespace zel::facedetect {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

constexpr int64_t kMaxUnshiftedPixels = 66051;  // times 255 squared, this still fits in 32 bits
constexpr int32_t kMaxAreaShift = 11;

// One row of the two images, and how far it has been built.
struct Row {
    const uint8_t* pixels;
    uint32_t* sums;
    uint32_t* squares;
    const uint32_t* sumsAbove;
    const uint32_t* squaresAbove;
    int32_t width;
    int32_t areaShift;

    int32_t done = 0;
    uint32_t sum = 0;
    uint32_t square = 0;
};

template <typename Tone>
void FinishRow(Row row, Tone tone) {
    for (int32_t x = row.done; x < row.width; ++x) {
        const uint32_t value = tone(row.pixels[x]);
        row.sum += value;
        row.square += value * value;
        row.sums[x] = row.sum + row.sumsAbove[x];
        // The running sum is shifted, not each square: with a shift of 3 a pixel of 2 would add 4
        // >> 3 = 0, and dark areas would lose their squares. BeginRow shifts at the same point, so
        // both give the same entries.
        row.squares[x] = (row.square >> row.areaShift) + row.squaresAbove[x];
    }
}

// The running sums of four or eight lanes. The shifts work within blocks of four.
template <typename Tag>
hn::Vec<Tag> RunningSums(Tag tag, hn::Vec<Tag> values) {
    // Lanes 1, 2, 3, 4 become 1, 3, 5, 7 here and 1, 3, 6, 10 in the next step.
    values += hn::ShiftLeftLanes<1>(tag, values);
    values += hn::ShiftLeftLanes<2>(tag, values);
    // Eight lanes are two blocks, so the upper one still lacks the total of the lower, which
    // stands in lane 3.
    if constexpr (hn::MaxLanes(Tag{}) == 8)
        values += hn::ConcatLowerLower(tag, hn::Broadcast<3>(values), hn::Zero(tag));
    return values;
}

// Builds as much of a row without a tone curve as fills whole vectors.
Row BeginRow(Row row) {
    constexpr hn::CappedTag<uint32_t, 8> kTag;
    constexpr hn::Rebind<uint8_t, decltype(kTag)> kPixelTag;
    constexpr int32_t kLanes = hn::MaxLanes(kTag);
    const auto lastLane = hn::IndicesFromVec(kTag, hn::Set(kTag, kLanes - 1));
    auto sum = hn::Zero(kTag);
    auto square = hn::Zero(kTag);
    for (; row.done + kLanes <= row.width; row.done += kLanes) {
        const int32_t x = row.done;
        const auto values = hn::PromoteTo(kTag, hn::LoadU(kPixelTag, row.pixels + x));
        const auto sums = RunningSums(kTag, values);
        const auto squares = RunningSums(kTag, values * values);
        hn::StoreU(sum + sums + hn::LoadU(kTag, row.sumsAbove + x), kTag, row.sums + x);
        hn::StoreU(hn::ShiftRightSame(square + squares, row.areaShift) + hn::LoadU(kTag, row.squaresAbove + x), kTag,
                   row.squares + x);
        // The last lane holds the sum of the whole vector; spread over the lanes, it is what the
        // next vector starts from.
        sum += hn::TableLookupLanes(sums, lastLane);
        square += hn::TableLookupLanes(squares, lastLane);
    }
    row.sum = hn::GetLane(sum);
    row.square = hn::GetLane(square);
    return row;
}

}  // namespace

// 640 x 480 is 307200 pixels. A shift of 2 leaves 76800, still above the limit, and a shift of 3
// leaves 38400, so the result is 3.
int32_t AreaShift(Size size) {
    const int64_t pixels = size.area();
    int32_t shift = 0;
    while (shift < kMaxAreaShift && (pixels >> shift) > kMaxUnshiftedPixels) ++shift;
    return shift;
}

void FdBuildIntegralImages(Plane<const uint8_t> luma, Rect region, const IntegralOptions& options,
                           const IntegralImages& images) {
    if (region.empty()) return;
    const Curve* curve = FdToneCurves(options.toneCurve);
    const bool continues = options.continuesBand && region.y > 0;
    if (!continues) {
        // The first row is cleared and stands in for the row above it.
        std::fill_n(images.integral.Row(region.y) + region.x, region.width, 0);
        std::fill_n(images.integralSq.Row(region.y) + region.x, region.width, 0);
    }
    for (int32_t y = region.y; y < region.bottom(); ++y) {
        // Without a band to continue, the first row serves as its own row above. That works
        // because its cleared entries are read before they are overwritten.
        const int32_t above = y > region.y || continues ? y - 1 : y;
        const Row row{.pixels = luma.Row(y) + region.x,
                      .sums = images.integral.Row(y) + region.x,
                      .squares = images.integralSq.Row(y) + region.x,
                      .sumsAbove = images.integral.Row(above) + region.x,
                      .squaresAbove = images.integralSq.Row(above) + region.x,
                      .width = region.width,
                      .areaShift = options.areaShift};
        if (curve != nullptr) {
            FinishRow(row, [curve](uint8_t value) { return (*curve)[value]; });
        } else {
            FinishRow(BeginRow(row), [](uint8_t value) { return value; });
        }
    }
}

}  // namespace zel::facedetect
