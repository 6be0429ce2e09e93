/*
 * Reduces an image region to profiles, the sums of luma, V and U along each column or row of a
 * sampling grid, and finds where a stored profile fits best within that of a longer region.
 * FdBuildTemplate fills one or both profiles in a single pass over the grid. FdMatchTemplate
 * slides the stored profile along the other in quarter steps and turns the best position into a
 * region. Both profiles must share the step and the number of samples per sum, or their sums and
 * positions do not compare.
 */
#include "facedetect/faces/face_template.h"

#include <cstdlib>

#include "facedetect/image/resample.h"

namespace zel::facedetect {
namespace {

constexpr int32_t kQuarters = 4;

// Bilinear at a Q16 position; beyond the channel its border continues.
int32_t SampleAt(Channel<const uint8_t> channel, int64_t x, int64_t y) {
    const auto sample = [&](int64_t column, int64_t row) -> int32_t {
        return channel.At(static_cast<int32_t>(std::clamp<int64_t>(column, 0, channel.width - 1)),
                          static_cast<int32_t>(std::clamp<int64_t>(row, 0, channel.height - 1)));
    };
    const auto mix = [](int32_t from, int32_t to, int64_t position) {
        return Interpolate(from, to, static_cast<int32_t>(position & 0xffff));
    };
    // The shift rounds down and the mask keeps a positive fraction, so negative positions work
    // too: -0.25 is column -1 with a fraction of 0.75.
    const int64_t column = x >> 16;
    const int64_t row = y >> 16;
    return mix(mix(sample(column, row), sample(column + 1, row), x),
               mix(sample(column, row + 1), sample(column + 1, row + 1), x), y);
}

Channel<const uint8_t> ChromaChannel(Plane<const uint8_t> pairs, int32_t byte) {
    return {pairs.data + byte, pairs.width / 2, pairs.height, pairs.stride, 2};
}

// Halves the whole pixel and its fraction separately, so both luma columns of a pair start at the
// same chroma sample: 4.5 and 5.5 both give 2.25.
int64_t ChromaOrigin(int64_t lumaOrigin) {
    return (lumaOrigin >> 17) * 65536 + ((lumaOrigin & 0xffff) >> 1);
}

void Start(FdTemplate* profile, FdTemplate::Orientation orientation, int32_t count, int64_t step,
           const FineRect& region) {
    // A null profile is one the caller does not want; Add skips it likewise.
    if (!profile) return;
    *profile = {.orientation = orientation, .step = step, .region = region};
    // Add accumulates, so the sums must start at zero; replacing the whole profile above drops
    // those of an earlier build.
    profile->sums.resize(count);
}

void Add(FdTemplate* profile, int32_t index, const FdTemplate::Sums& sample) {
    if (!profile) return;
    for (size_t channel = 0; channel < sample.size(); ++channel) profile->sums[index][channel] += sample[channel];
}

// The sum of absolute differences with `stored` laid over `wider` at `position` quarter steps.
int32_t Difference(const FdTemplate& stored, const FdTemplate& wider, int32_t position) {
    const size_t offset = position / kQuarters;
    const int32_t fraction = position % kQuarters;
    int32_t difference = 0;
    for (size_t index = 0; index < stored.sums.size(); ++index) {
        const FdTemplate::Sums& from = wider.sums[offset + index];
        // At the last whole step the next entry would lie beyond the end of `wider`, so it is read
        // only when there is a fraction to blend.
        const FdTemplate::Sums& to = fraction == 0 ? from : wider.sums[offset + index + 1];
        for (size_t channel = 0; channel < from.size(); ++channel) {
            // From 100 to 120 at three quarters gives 100 + (60 >> 2) = 115.
            const int32_t between = from[channel] + (((to[channel] - from[channel]) * fraction) >> 2);
            difference += std::abs(stored.sums[index][channel] - between);
        }
    }
    return difference;
}

// Tries the whole steps first and then the three quarter steps on either side of the best, far
// fewer comparisons than trying every quarter. With 20 sums against 16 the last position is 16; a
// best of 8 is refined over 5 to 11. On a tie the position tried first stays.
int32_t BestPosition(const FdTemplate& stored, const FdTemplate& wider) {
    int32_t best = 0;
    int32_t leastDifference = Difference(stored, wider, 0);
    const auto search = [&](int32_t first, int32_t last, int32_t step) {
        for (int32_t position = first; position <= last; position += step) {
            const int32_t difference = Difference(stored, wider, position);
            if (difference >= leastDifference) continue;
            leastDifference = difference;
            best = position;
        }
    };
    const int32_t last = static_cast<int32_t>(wider.sums.size() - stored.sums.size()) * kQuarters;
    search(kQuarters, last, kQuarters);
    search(std::max(best - kQuarters + 1, 0), std::min(best + kQuarters - 1, last), 1);
    return best;
}

}  // namespace

void FdBuildTemplate(ConstWorkingImage image, FdTemplate* columns, FdTemplate* rows, Size grid,
                     const FineRect& region) {
    const int64_t stepX = region.width / grid.width;
    const int64_t stepY = region.height / grid.height;
    Start(columns, FdTemplate::Orientation::kColumns, grid.width, stepX, region);
    Start(rows, FdTemplate::Orientation::kRows, grid.height, stepY, region);

    const auto luma = Channel<const uint8_t>::Of(image.luma);
    const Channel<const uint8_t> v = ChromaChannel(image.pairs, 0);
    const Channel<const uint8_t> u = ChromaChannel(image.pairs, 1);
    for (int32_t row = 0; row < grid.height; ++row) {
        const int64_t chromaY = ChromaOrigin(region.y) + row * (stepY >> 1);
        for (int32_t column = 0; column < grid.width; ++column) {
            const int64_t chromaX = ChromaOrigin(region.x) + column * (stepX >> 1);
            // Both profiles are fed from the same sample, so asking for both costs no extra
            // interpolation.
            const FdTemplate::Sums sample = {SampleAt(luma, region.x + column * stepX, region.y + row * stepY),
                                             SampleAt(v, chromaX, chromaY), SampleAt(u, chromaX, chromaY)};
            Add(columns, column, sample);
            Add(rows, row, sample);
        }
    }
}

void FdMatchTemplate(const FdTemplate& stored, const FdTemplate& wider, FineRect& found) {
    // Leaves `found` as it was when the profiles cannot be compared. It also keeps the unsigned
    // size difference in BestPosition from wrapping.
    if (wider.sums.size() < stored.sums.size() || wider.orientation != stored.orientation) return;
    // Positions count quarters of a step: with a step of two pixels, position 6 is a shift of
    // three pixels.
    const int64_t shift = (stored.step * BestPosition(stored, wider)) >> 2;
    const FineRect& region = wider.region;
    // The region is searched along one axis only, so its side across that axis gives both sides of
    // the square found.
    found = stored.orientation == FdTemplate::Orientation::kColumns
                ? FineRect{region.x + shift, region.y, region.height, region.height}
                : FineRect{region.x, region.y + shift, region.width, region.width};
}

}  // namespace zel::facedetect
